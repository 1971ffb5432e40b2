// Exact overlap of two placed shapes, the first optionally swept along its last displacement.
#pragma once
#include "platform/physics/world_shape.h"

namespace tf {

// Whether `a`, moving in a straight line from (its place - sweep) to its place, touches `b` at
// any moment. With sweep zero this is the plain overlap test. Touching counts.
bool ShapesOverlap(const WorldShape& a, const Vec3& sweep, const WorldShape& b);

}  // namespace tf
