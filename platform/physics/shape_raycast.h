// Exact ray tests against placed shapes.
#pragma once
#include "platform/physics/world_shape.h"

namespace tf {

struct ShapeRayHit {
  float distance = 0;
  Vec3 normal{0};
};

// `dir` is unit length. A ray starting inside (or on) the shape hits at distance 0 with the normal
// facing back along the ray. Touching the surface counts as a hit.
bool RaycastShape(const WorldShape& s, const Vec3& origin, const Vec3& dir, float maxDistance, ShapeRayHit& hit);

}  // namespace tf
