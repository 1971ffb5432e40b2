// Offsets around a rest value: the random walk a shake follows and the decaying swing of a punch.
#pragma once
#include <cstdint>

#include "platform/core/math.h"

namespace tf {

// A shake visits `segments` keyframes at equal steps of its progress: random directions, each
// turned away from the previous one by 180° ± `randomness`, shrinking when fading out; the last
// keyframe is the rest value itself. Keyframes are generated one at a time from a seed, so the
// state is small and a rewind replays the same shake.
struct ShakeMotion {
  std::uint32_t seed = 1;
  int segments = 2;
  float randomness = 90;  // degrees
  bool fadeOut = true;

  int segment = 0;  // keyframe being approached
  std::uint32_t rng = 1;
  Vec3 direction{0, 0, 0};
  Vec3 fromOffset{0, 0, 0}, toOffset{0, 0, 0};  // unit-strength offsets of the current segment

  // `vibrato` keyframes per second, at least one plus the return to rest.
  void Setup(std::uint32_t seed, float duration, int vibrato, float randomness, bool fadeOut);
  void Restart();
  // Offset at eased progress 0..1, scaled per axis by `strength`.
  Vec3 Offset(float progress, const Vec3& strength);

 private:
  Vec3 NextKeyframe();
  float NextUnit();
};

// A punch swings toward `punch`, back through rest to the other side and so on, `vibrato`
// half-swings in all (at least one), each smaller than the last, and ends at rest. `elasticity`
// 0..1 scales the swings after the first (0: out and straight back).
Vec3 PunchOffset(const Vec3& punch, float progress, int vibrato, float elasticity);

}  // namespace tf
