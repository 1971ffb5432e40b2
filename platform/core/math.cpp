// Euler conversions and look rotation.
#include "platform/core/math.h"

#include <cmath>

namespace tf {

Quat QuatFromEuler(const Vec3& d) {
  const Vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

Vec3 EulerFromQuat(const Quat& qIn) {
  // Inverse of y * x * z: read pitch from the rotated forward's height, then yaw and roll.
  const Quat q = glm::normalize(qIn);
  const glm::mat3 m = glm::mat3_cast(q);
  // m = Ry * Rx * Rz; column 2 is the rotated forward, column 1 the rotated up.
  const float sx = -m[2][1];
  float x, y, z;
  if (std::fabs(sx) < 0.9999f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  Vec3 e = glm::degrees(Vec3(x, y, z));
  for (int i = 0; i < 3; ++i)
    if (e[i] < 0) e[i] += 360.0f;
  return e;
}

Quat LookRotation(const Vec3& direction, const Vec3& up) {
  const float len = glm::length(direction);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 f = direction / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(kForward, f);  // looking straight up or down
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace tf
