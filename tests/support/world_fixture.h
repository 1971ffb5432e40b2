// A world stepped at a fixed frame time. Suites whose results depend on the frame time run at
// each of kFrameTimes: 1/60 s and 0.02 s, where summed frame times meet the physics step exactly.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/world.h"

namespace tf::test {

inline constexpr float kFrameTimes[] = {1.0f / 60, 0.02f};

class WorldFixture : public ::testing::TestWithParam<float> {
 public:
  World w;
  const float kDt = GetParam();

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) w.Frame(kDt);
  }
  // The first frame (counting from 1) whose summed time reaches `seconds`.
  int FrameReaching(double seconds) const {
    return std::max(1, static_cast<int>(std::ceil(seconds / static_cast<double>(kDt) - 1e-4)));
  }
};

inline std::string FrameTimeName(const ::testing::TestParamInfo<float>& info) {
  return info.param == 0.02f ? "dt20ms" : "dt60Hz";
}

}  // namespace tf::test

// Runs every TEST_P of `fixture` at each frame time.
#define TF_AT_EVERY_FRAME_TIME(fixture) \
  INSTANTIATE_TEST_SUITE_P(FrameTimes, fixture, ::testing::ValuesIn(::tf::test::kFrameTimes), ::tf::test::FrameTimeName)
