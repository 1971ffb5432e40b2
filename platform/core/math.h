// Math types: glm vectors and quaternions, and the engine's Euler-angle convention.
#pragma once
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tf {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// World axes: x right, y up, z forward (into the screen); content is authored this way.
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

// Euler angles in degrees: roll about z first, then pitch about x, then yaw about y.
Quat QuatFromEuler(const Vec3& degrees);
Vec3 EulerFromQuat(const Quat& q);
// Rotation whose forward (+z) looks along `direction` with `up` kept as close to up as possible.
Quat LookRotation(const Vec3& direction, const Vec3& up = kUp);

// RGBA colour with components 0..1. Content files write colours as 0-255 integers or 0-1 floats.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  Vec4 ToVec4() const { return {r, g, b, a}; }
  static Color FromBytes(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
};

}  // namespace tf
