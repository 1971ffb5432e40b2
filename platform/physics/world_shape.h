// A collider's shape placed in the world: sphere, capsule (segment + radius) or oriented box.
#pragma once
#include <cstdint>

#include "platform/core/math.h"
#include "platform/physics/aabb.h"

namespace tf {

enum class ShapeKind : std::uint8_t { Sphere, Capsule, Box };

// Local axis a capsule's height runs along.
enum class CapsuleDirection : std::uint8_t { X, Y, Z };

// The authored numbers of a collider, in its object's local space. Plain floats without padding
// so two snapshots compare byte for byte.
struct ShapeParams {
  Vec3 center{0};
  Vec3 size{1};        // box
  float radius = 0.5f;  // sphere, capsule
  float height = 2;     // capsule, end to end
  std::int32_t direction = 1;  // capsule: 0 x, 1 y, 2 z
};

struct WorldShape {
  ShapeKind kind = ShapeKind::Sphere;
  Vec3 center{0};
  float radius = 0;   // sphere, capsule
  Vec3 halfSegment{0};  // capsule: the core segment runs from center - halfSegment to center + halfSegment
  glm::mat3 axes{1};  // box: unit axes as columns
  Vec3 half{0};       // box: half extents along the axes

  Vec3 SegmentA() const { return center - halfSegment; }
  Vec3 SegmentB() const { return center + halfSegment; }
};

// Places the authored shape with the object's local-to-world matrix (position, rotation, scale).
WorldShape MakeWorldShape(ShapeKind kind, const ShapeParams& p, const Mat4& localToWorld);

PhysicsAabb BoundsOf(const WorldShape& s);

// The point of the shape nearest to p (p itself when inside).
Vec3 ClosestPoint(const WorldShape& s, const Vec3& p);

// Whether the shape and the sphere share at least one point (touching counts).
bool OverlapsSphere(const WorldShape& s, const Vec3& center, float radius);

// Volume, and inertia tensor about the shape's own centre for mass m, in world axes.
float VolumeOf(const WorldShape& s);
glm::mat3 InertiaOf(const WorldShape& s, float mass);

// Closest points of two segments (p1q1, p2q2): parameters s, t in [0, 1]; returns squared distance.
float ClosestSegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, float& s, float& t);
// Closest point to p on segment ab.
Vec3 ClosestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p);

}  // namespace tf
