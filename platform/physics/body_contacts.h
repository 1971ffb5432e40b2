// Contact points between two placed shapes, for the rigid-body solver.
#pragma once
#include "platform/physics/world_shape.h"

namespace tf {

struct ContactPoint {
  Vec3 point{0};
  Vec3 normal{0};        // unit, from b toward a: the way to push a out
  float separation = 0;  // negative when the shapes overlap
};

struct ContactManifold {
  static constexpr int kMaxPoints = 8;
  ContactPoint points[kMaxPoints];
  int count = 0;
};

// Contacts of a against b that are closer than `margin` (speculative contacts keep fast bodies
// from passing through). Sphere, capsule and box in any combination.
bool CollideShapes(const WorldShape& a, const WorldShape& b, float margin, ContactManifold& out);

}  // namespace tf
