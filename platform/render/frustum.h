// The six planes of a view-projection, for culling renderer bounds.
#pragma once
#include "platform/core/math.h"
#include "platform/render/aabb.h"

namespace tf {

class Frustum {
 public:
  Frustum() = default;
  // Planes of GL's clip cube (-w..w on every axis) pulled back into world space.
  explicit Frustum(const Mat4& viewProjection);

  // False only when the box lies wholly outside one plane.
  bool Intersects(const Aabb& box) const {
    for (const Vec4& p : planes_) {
      const float r = std::fabs(p.x) * box.extents.x + std::fabs(p.y) * box.extents.y + std::fabs(p.z) * box.extents.z;
      if (glm::dot(Vec3(p), box.center) + p.w < -r) return false;
    }
    return true;
  }

 private:
  Vec4 planes_[6] = {};
};

}  // namespace tf
