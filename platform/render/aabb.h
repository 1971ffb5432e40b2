// Axis-aligned boxes: mesh extents and renderer bounds in world space.
#pragma once
#include <algorithm>
#include <cmath>

#include "platform/core/math.h"

namespace tf {

struct Aabb {
  Vec3 center{0};
  Vec3 extents{0};  // half the size along each axis

  Vec3 Min() const { return center - extents; }
  Vec3 Max() const { return center + extents; }
  Vec3 Size() const { return extents * 2.0f; }
  bool Contains(const Vec3& p) const {
    const Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }

  static Aabb FromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }

  // The box that holds this one after the affine transform `m`: the centre moves with m, and each
  // world half-size sums the absolute contributions of the local axes.
  Aabb Transformed(const Mat4& m) const {
    Aabb r;
    r.center = Vec3(m * Vec4(center, 1.0f));
    for (int i = 0; i < 3; ++i)
      r.extents[i] = std::fabs(m[0][i]) * extents.x + std::fabs(m[1][i]) * extents.y + std::fabs(m[2][i]) * extents.z;
    return r;
  }
};

}  // namespace tf
