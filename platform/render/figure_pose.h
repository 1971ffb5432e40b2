// The stick figures' clips and the joint angles of a pose (the clips themselves are content:
// figure_clips.h).
#pragma once
#include <array>
#include <cstdint>

#include "platform/core/field_io.h"

namespace tf {

enum class FigureClip : std::uint8_t { Idle, Run, JoinRun, Hit, Death, HeadShot, Victory, Jump, Finish };
inline constexpr int kFigureClipCount = 9;

template <>
struct EnumNames<FigureClip> {
  static constexpr std::array<const char*, kFigureClipCount> names{"idle",    "run",      "joinRun", "hit",   "death",
                                                                   "headShot", "victory", "jump",    "finish"};
};

// Joint angles in degrees, index 0 the left limb, 1 the right. The figure faces +z.
struct FigurePose {
  float lift = 0;         // whole body up, in units (bob, jump)
  float lean = 0;         // torso forward
  float fall = 0;         // whole body backward about the feet; 90 lies on its back
  float twist = 0;        // torso about the vertical
  float headPitch = 0;    // forward nod
  float legSwing[2] = {};  // thigh forward
  float knee[2] = {};      // shin back
  float legSpread = 0;     // thighs out to the sides
  float armSwing[2] = {};  // upper arm forward; 90 points ahead
  float armRaise[2] = {};  // upper arm out to the side; 180 points up
  float elbow[2] = {};     // forearm forward
};

}  // namespace tf
