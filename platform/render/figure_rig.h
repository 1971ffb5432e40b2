// The stick figure's body plan: part list, proportions, and the matrices of each part in a pose.
#pragma once
#include <array>
#include <cstdint>

#include "platform/core/field_io.h"
#include "platform/core/math.h"
#include "platform/render/figure_pose.h"

namespace tf {

enum class FigureKind : std::uint8_t { Stickman, Enemy };

template <>
struct EnumNames<FigureKind> {
  static constexpr std::array<const char*, 2> names{"stickman", "enemy"};
};

enum class FigurePart : std::uint8_t {
  Head, Torso, UpperArmL, ForearmL, UpperArmR, ForearmR, ThighL, ShinL, ThighR, ShinR,
  Held  // what the right hand holds, when the figure holds something
};
inline constexpr int kFigurePartCount = 11;

// Lengths in units for a figure at scale 1 (about one unit tall, feet at the origin).
struct FigureProportions {
  float hipHeight = 0.46f;
  float thigh = 0.23f;
  float shin = 0.23f;
  float hipHalfWidth = 0.065f;
  float torso = 0.30f;
  float torsoRadius = 0.085f;
  float shoulderHalfWidth = 0.105f;
  float upperArm = 0.17f;
  float forearm = 0.16f;
  float limbRadius = 0.042f;
  float neck = 0.125f;
  float headRadius = 0.105f;

  static const FigureProportions& Of(FigureKind kind);
};

// Part matrices in the figure's own space for the built-in meshes: limbs and torso for the
// capsule (radius 0.25, height 1), the head for the sphere (radius 0.5), the gun for the box.
void PoseFigureParts(const FigureProportions& body, const FigurePose& pose,
                     std::array<Mat4, kFigurePartCount>& parts);

}  // namespace tf
