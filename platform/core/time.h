// Frame and physics-step timing.
#pragma once
#include <cstdint>

namespace tf {

struct Time {
  // Seconds of the step being run: the frame time in frame steps, the fixed step in physics steps.
  float deltaTime = 0;
  float frameDeltaTime = 0;        // the capped time of the current frame
  float fixedDeltaTime = 0.02f;    // length of one physics step
  float maxDeltaTime = 1.0f / 3;   // longer frames are cut to this
  double time = 0;                 // frame time summed since the world began
  double fixedTime = 0;            // physics time summed
  std::uint64_t frameCount = 0;
  float timeScale = 1;             // 0 pauses simulated time (the app uses it when minimised)
};

}  // namespace tf
