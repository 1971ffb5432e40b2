// Axis-aligned bounding boxes: the broad phase's currency (named apart from the renderer's boxes, so
// one translation unit can use colliders and renderers together).
#pragma once
#include <algorithm>
#include <cstdint>

#include "platform/core/math.h"

namespace tf {

// Which colliders a broad-phase query wants.
enum class LeafFilter : std::uint8_t { All, Solid, Trigger };

struct PhysicsAabb {
  Vec3 min{0};
  Vec3 max{0};

  static PhysicsAabb Around(const Vec3& c, const Vec3& halfExtents) { return {c - halfExtents, c + halfExtents}; }
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Extents() const { return (max - min) * 0.5f; }
  // Half the surface area: the cost the tree minimises.
  float Perimeter() const {
    const Vec3 d = max - min;
    return d.x * d.y + d.y * d.z + d.z * d.x;
  }
  bool Overlaps(const PhysicsAabb& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
           o.min.z <= max.z;
  }
  bool Contains(const PhysicsAabb& o) const {
    return min.x <= o.min.x && min.y <= o.min.y && min.z <= o.min.z && o.max.x <= max.x && o.max.y <= max.y &&
           o.max.z <= max.z;
  }
  PhysicsAabb Grown(float margin) const { return {min - Vec3(margin), max + Vec3(margin)}; }
  // Extended along a displacement, so the box covers a sweep from the old to the new place.
  PhysicsAabb Swept(const Vec3& displacement) const {
    PhysicsAabb r = *this;
    r.min -= glm::max(displacement, Vec3(0));
    r.max -= glm::min(displacement, Vec3(0));
    return r;
  }
};

inline PhysicsAabb Union(const PhysicsAabb& a, const PhysicsAabb& b) { return {glm::min(a.min, b.min), glm::max(a.max, b.max)}; }

// Writes box k of a set of boxes kept coordinate by coordinate (indexable minX ... maxZ), the form
// in which several boxes are tested at once.
template <class Lanes>
void SetBoxLane(Lanes& lanes, int k, const PhysicsAabb& b) {
  lanes.minX[k] = b.min.x;
  lanes.minY[k] = b.min.y;
  lanes.minZ[k] = b.min.z;
  lanes.maxX[k] = b.max.x;
  lanes.maxY[k] = b.max.y;
  lanes.maxZ[k] = b.max.z;
}

// Squared distance from a point to the box (0 inside).
inline float DistanceSquared(const PhysicsAabb& b, const Vec3& p) {
  const Vec3 q = glm::clamp(p, b.min, b.max);
  const Vec3 d = p - q;
  return glm::dot(d, d);
}

}  // namespace tf
