// Shake keyframes and punch swings.
#include "platform/tween/shake_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tf {

void ShakeMotion::Setup(std::uint32_t s, float duration, int vibrato, float rand, bool fade) {
  seed = s ? s : 0x9e3779b9u;  // the generator never leaves zero
  const float keys = std::round(std::max(0, vibrato) * std::max(0.0f, duration));
  segments = static_cast<int>(std::clamp(keys, 1.0f, 10000.0f)) + 1;
  randomness = std::clamp(rand, 0.0f, 180.0f);
  fadeOut = fade;
  Restart();
}

void ShakeMotion::Restart() {
  rng = seed;
  segment = 0;
  direction = Vec3(0);
  fromOffset = Vec3(0);
  toOffset = NextKeyframe();
}

float ShakeMotion::NextUnit() {
  // xorshift32: cheap, and independent of the world's random sequence, which game code relies on.
  rng ^= rng << 13;
  rng ^= rng >> 17;
  rng ^= rng << 5;
  return static_cast<float>(rng >> 8) * (1.0f / 16777216.0f);
}

Vec3 ShakeMotion::NextKeyframe() {
  const int k = segment;
  if (k >= segments - 1) return Vec3(0);  // the last keyframe is the rest value
  const auto randomDirection = [this] {
    const float z = 2 * NextUnit() - 1;
    const float phi = 2 * std::numbers::pi_v<float> * NextUnit();
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return Vec3(r * std::cos(phi), r * std::sin(phi), z);
  };
  if (k == 0) {
    direction = randomDirection();
  } else {
    // Swing back across the rest value, turned by up to `randomness` about a random perpendicular.
    const Vec3 back = -direction;
    Vec3 axis = glm::cross(back, randomDirection());
    if (glm::dot(axis, axis) < 1e-8f) axis = glm::cross(back, std::fabs(back.x) < 0.9f ? kRight : kUp);
    axis = glm::normalize(axis);
    const float angle = glm::radians((2 * NextUnit() - 1) * randomness);
    direction = back * std::cos(angle) + glm::cross(axis, back) * std::sin(angle);
  }
  const float magnitude = fadeOut ? static_cast<float>(segments - 1 - k) / static_cast<float>(segments - 1) : 1.0f;
  return direction * magnitude;
}

Vec3 ShakeMotion::Offset(float progress, const Vec3& strength) {
  const float p = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(segments);
  const int target = std::min(segments - 1, static_cast<int>(p));
  if (target < segment) Restart();  // an ease that turns back: replay from the seed
  while (segment < target) {
    ++segment;
    fromOffset = toOffset;
    toOffset = NextKeyframe();
  }
  const float f = std::min(1.0f, p - static_cast<float>(segment));
  return (fromOffset + (toOffset - fromOffset) * f) * strength;
}

Vec3 PunchOffset(const Vec3& punch, float progress, int vibrato, float elasticity) {
  const float p = std::clamp(progress, 0.0f, 1.0f);
  if (p >= 1) return Vec3(0);
  const int halves = std::max(1, vibrato);
  const float x = p * static_cast<float>(halves);
  const int k = std::min(halves - 1, static_cast<int>(x));
  const float decay = 1 - static_cast<float>(k) / static_cast<float>(halves);
  const float amplitude = (k == 0 ? 1.0f : std::clamp(elasticity, 0.0f, 1.0f)) * decay;
  const float sign = (k % 2 == 0) ? 1.0f : -1.0f;
  return punch * (sign * amplitude * std::sin(std::numbers::pi_v<float> * (x - static_cast<float>(k))));
}

}  // namespace tf
