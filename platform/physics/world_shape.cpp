// World placement, bounds, closest points and mass properties of collider shapes.
#include "platform/physics/world_shape.h"

#include <algorithm>
#include <cmath>

namespace tf {

// Places a collider's local shape in the world and answers geometric questions about the result:
// bounds, nearest point, sphere overlap, volume and inertia. MakeWorldShape folds the matrix's
// scale into the radius, core segment or half extents, so the later functions need only the
// WorldShape. Each of them switches on the kind and reads the fields that were filled for it.
// Capsules are handled as a core segment with a radius, which reduces their point queries to
// ClosestOnSegment.
WorldShape MakeWorldShape(ShapeKind kind, const ShapeParams& p, const Mat4& m) {
  WorldShape s;
  s.kind = kind;
  s.center = Vec3(m * Vec4(p.center, 1));
  // The matrix columns are the local axes in world space, and their lengths are the scale along
  // each axis.
  const Vec3 col[3] = {Vec3(m[0]), Vec3(m[1]), Vec3(m[2])};
  const float len[3] = {glm::length(col[0]), glm::length(col[1]), glm::length(col[2])};
  switch (kind) {
    case ShapeKind::Sphere:
      s.radius = std::fabs(p.radius) * std::max({len[0], len[1], len[2]});
      break;
    case ShapeKind::Capsule: {
      // An out-of-range direction is clamped so that it cannot index past the three columns.
      const int a = std::clamp(static_cast<int>(p.direction), 0, 2);
      const int b = (a + 1) % 3, c = (a + 2) % 3;
      s.radius = std::fabs(p.radius) * std::max(len[b], len[c]);
      const float halfHeight = std::fabs(p.height) * 0.5f * len[a];
      // Height includes the round ends, so they are taken off: height 2 and radius 0.5 at scale 1
      // leave a core half length of 0.5. A height below two radii leaves 0, which makes the
      // capsule a sphere.
      const float core = std::max(0.0f, halfHeight - s.radius);
      s.halfSegment = len[a] > 0 ? col[a] * (core / len[a]) : Vec3(0);
      break;
    }
    case ShapeKind::Box:
      for (int i = 0; i < 3; ++i) {
        // A column scaled to zero has no direction, so a unit axis stands in and the division by
        // zero is avoided; the half extent there is 0.
        s.axes[i] = len[i] > 0 ? col[i] / len[i] : Vec3(i == 0, i == 1, i == 2);
        s.half[i] = std::fabs(p.size[i]) * 0.5f * len[i];
      }
      break;
  }
  return s;
}

PhysicsAabb BoundsOf(const WorldShape& s) {
  switch (s.kind) {
    case ShapeKind::Sphere: return PhysicsAabb::Around(s.center, Vec3(s.radius));
    case ShapeKind::Capsule: return PhysicsAabb::Around(s.center, glm::abs(s.halfSegment) + Vec3(s.radius));
    case ShapeKind::Box: {
      const glm::mat3& r = s.axes;
      Vec3 e;
      // Each world half size sums the absolute reach of the three box axes. A box with halves of 1
      // turned 45 degrees about z reaches about 1.414 in x and y.
      for (int i = 0; i < 3; ++i)
        e[i] = std::fabs(r[0][i]) * s.half.x + std::fabs(r[1][i]) * s.half.y + std::fabs(r[2][i]) * s.half.z;
      return PhysicsAabb::Around(s.center, e);
    }
  }
  return {};
}

Vec3 ClosestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
  const Vec3 ab = b - a;
  const float dd = glm::dot(ab, ab);
  if (dd <= 0) return a;
  const float t = std::clamp(glm::dot(p - a, ab) / dd, 0.0f, 1.0f);
  return a + ab * t;
}

Vec3 ClosestPoint(const WorldShape& s, const Vec3& p) {
  switch (s.kind) {
    case ShapeKind::Sphere: {
      const Vec3 d = p - s.center;
      const float l2 = glm::dot(d, d);
      // Returning here also covers p at the centre, where the division by the distance would fail.
      if (l2 <= s.radius * s.radius) return p;
      return s.center + d * (s.radius / std::sqrt(l2));
    }
    case ShapeKind::Capsule: {
      const Vec3 q = ClosestOnSegment(s.SegmentA(), s.SegmentB(), p);
      const Vec3 d = p - q;
      const float l2 = glm::dot(d, d);
      if (l2 <= s.radius * s.radius) return p;
      return q + d * (s.radius / std::sqrt(l2));
    }
    case ShapeKind::Box: {
      const Vec3 d = p - s.center;
      Vec3 q = s.center;
      // Clamping the offset along each axis leaves an inside point where it was and pulls an
      // outside one onto the surface.
      for (int i = 0; i < 3; ++i) q += s.axes[i] * std::clamp(glm::dot(d, s.axes[i]), -s.half[i], s.half[i]);
      return q;
    }
  }
  return p;
}

bool OverlapsSphere(const WorldShape& s, const Vec3& c, float r) {
  switch (s.kind) {
    case ShapeKind::Sphere: {
      const Vec3 d = c - s.center;
      const float rr = r + s.radius;
      return glm::dot(d, d) <= rr * rr;
    }
    case ShapeKind::Capsule: {
      const Vec3 d = c - ClosestOnSegment(s.SegmentA(), s.SegmentB(), c);
      const float rr = r + s.radius;
      return glm::dot(d, d) <= rr * rr;
    }
    case ShapeKind::Box: {
      const Vec3 d = c - s.center;
      float dist2 = 0;
      for (int i = 0; i < 3; ++i) {
        // Only the excess beyond the half extent counts. With halves of 1, offsets of 3 and 0.5
        // add 4 and nothing, so a sphere of radius 2 just touches.
        const float x = std::fabs(glm::dot(d, s.axes[i])) - s.half[i];
        if (x > 0) dist2 += x * x;
      }
      return dist2 <= r * r;
    }
  }
  return false;
}

float VolumeOf(const WorldShape& s) {
  constexpr float kPi = 3.14159265f;
  switch (s.kind) {
    case ShapeKind::Sphere: return 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
    case ShapeKind::Capsule:
      // The two round ends make one whole ball; the cylinder between them is twice the half
      // segment long.
      return 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius +
             kPi * s.radius * s.radius * 2 * glm::length(s.halfSegment);
    case ShapeKind::Box: return 8 * s.half.x * s.half.y * s.half.z;
  }
  return 0;
}

glm::mat3 InertiaOf(const WorldShape& s, float m) {
  switch (s.kind) {
    case ShapeKind::Sphere: return glm::mat3(0.4f * m * s.radius * s.radius);
    case ShapeKind::Capsule: {
      // As a solid cylinder of the capsule's full length: close enough for tumbling pieces.
      const float r = s.radius, l = 2 * (glm::length(s.halfSegment) + r);
      const float along = 0.5f * m * r * r, across = m * (3 * r * r + l * l) / 12;
      const float len = glm::length(s.halfSegment);
      const Vec3 a = len > 0 ? s.halfSegment / len : Vec3(0, 1, 0);
      // across * I + (along - across) * a a^T
      return glm::mat3(across) + (along - across) * glm::outerProduct(a, a);
    }
    case ShapeKind::Box: {
      const Vec3 d = s.half * 2.0f;
      const Vec3 local{m * (d.y * d.y + d.z * d.z) / 12, m * (d.x * d.x + d.z * d.z) / 12,
                       m * (d.x * d.x + d.y * d.y) / 12};
      const glm::mat3& r = s.axes;
      glm::mat3 diag(0);
      diag[0][0] = local.x;
      diag[1][1] = local.y;
      diag[2][2] = local.z;
      // Turns the tensor from the box's own axes, where it is diagonal, into world axes.
      return r * diag * glm::transpose(r);
    }
  }
  return glm::mat3(1);
}

// Finds the best s on the first segment as if the second were an endless line, derives t from it,
// and solves s again if t had to be pinned to an end.
float ClosestSegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, float& s, float& t) {
  constexpr float kEps = 1e-12f;
  const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  if (a <= kEps && e <= kEps) {
    s = t = 0;
    return glm::dot(r, r);
  }
  if (a <= kEps) {
    s = 0;
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kEps) {
      t = 0;
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2), denom = a * e - b * b;
      // For parallel segments denom is close to zero and many pairs are equally near, so s starts
      // at 0. The threshold scales with a * e, which keeps it independent of segment length.
      s = denom > kEps * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        // With t pinned, s must be projected again onto that endpoint. For (0,0,0)-(4,0,0) against
        // (1,1,0)-(1,3,0), t comes out as -0.5 and becomes 0, s is 0.25, and the squared distance
        // is 1.
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  const Vec3 c1 = p1 + d1 * s, c2 = p2 + d2 * t;
  return glm::dot(c1 - c2, c1 - c2);
}

}  // namespace tf
