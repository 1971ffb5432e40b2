// Procedural poses of the stick figures: the clips, their joint angles, and state-name matching.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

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

// Looping clips repeat every unit of normalised time; the others hold their last pose after 1.
bool FigureClipLoops(FigureClip clip);

// The pose of `clip` at normalised time `t`. Armed figures keep the gun raised where the clip allows.
FigurePose EvaluateFigurePose(FigureClip clip, float t, bool armed);

// The clip for an animator state name, matched without regard to case or separators against the
// clip names and the trigger names that lead to those states ("running", "getHit", "enemyVictory",
// "runningToGroup", "finishPath"...). False when nothing matches.
bool FigureClipFromStateName(std::string_view stateName, FigureClip& clip);

}  // namespace tf
