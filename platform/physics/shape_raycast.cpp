// Ray against sphere, capsule and oriented box.
#include "platform/physics/shape_raycast.h"

#include <cmath>
#include <limits>

namespace tf {
namespace {

// Nearest t >= 0 at which the ray meets the sphere; false if it starts inside or misses.
bool RaySphere(const Vec3& c, float r, const Vec3& o, const Vec3& d, float& t) {
  const Vec3 m = o - c;
  const float b = glm::dot(m, d);
  const float cc = glm::dot(m, m) - r * r;
  // The sign of cc tells where the ray starts: positive outside the sphere, zero on it, negative
  // inside.
  if (cc > 0 && b > 0) return false;  // outside and pointing away
  // With d of unit length the quadratic is t*t + 2*b*t + cc = 0. For radius 1 at the origin, a
  // start at x = -3 heading along +x gives b = -3, cc = 8, disc = 1 and t = 2.
  const float disc = b * b - cc;
  if (disc < 0) return false;
  // From inside, the near root is negative, so the clamp reports a hit at distance 0.
  t = std::max(0.0f, -b - std::sqrt(disc));
  return true;
}

// Treats the capsule as a cylinder side plus two full end spheres and keeps the earliest entry.
// The normal stays unnormalised until the end.
bool RayCapsule(const WorldShape& s, const Vec3& o, const Vec3& d, float& t, Vec3& n) {
  const Vec3 a = s.SegmentA(), b = s.SegmentB();
  const Vec3 ab = b - a;
  const Vec3 off = o - ClosestOnSegment(a, b, o);
  if (glm::dot(off, off) <= s.radius * s.radius) {
    t = 0;
    n = -d;
    return true;
  }
  const float len2 = glm::dot(ab, ab);
  float best = std::numeric_limits<float>::infinity();
  if (len2 > 1e-12f) {
    // Side of the cylinder: solve |(o + t d - a) x axis| = r with the hit between the caps.
    const float len = std::sqrt(len2);
    const Vec3 ax = ab / len;
    const Vec3 m = o - a;
    // Removing the part along the axis leaves a flat circle test, quadratic in t.
    const Vec3 dp = d - ax * glm::dot(d, ax);
    const Vec3 mp = m - ax * glm::dot(m, ax);
    const float qa = glm::dot(dp, dp), qb = glm::dot(mp, dp), qc = glm::dot(mp, mp) - s.radius * s.radius;
    // A ray parallel to the axis would divide by almost zero here; it can enter only through an
    // end sphere.
    if (qa > 1e-12f) {
      const float disc = qb * qb - qa * qc;
      if (disc >= 0) {
        const float tc = (-qb - std::sqrt(disc)) / qa;
        if (tc >= 0) {
          const float h = glm::dot(m + d * tc, ax);
          if (h >= 0 && h <= len) {
            best = tc;
            const Vec3 p = o + d * tc;
            n = p - (a + ax * h);
          }
        }
      }
    }
  }
  float te;
  // The sphere halves buried in the cylinder need no special case, because the minimum of all
  // entries is the entry into the union.
  if (RaySphere(a, s.radius, o, d, te) && te < best) {
    best = te;
    n = o + d * te - a;
  }
  if (RaySphere(b, s.radius, o, d, te) && te < best) {
    best = te;
    n = o + d * te - b;
  }
  if (!(best < std::numeric_limits<float>::infinity())) return false;
  t = best;
  const float nl = glm::length(n);
  n = nl > 0 ? n / nl : -d;
  return true;
}

bool RayBox(const WorldShape& s, const Vec3& o, const Vec3& d, float maxDistance, float& t, Vec3& n) {
  const Vec3 rel = o - s.center;
  float tmin = 0, tmax = maxDistance;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    const float oi = glm::dot(rel, s.axes[i]);
    const float di = glm::dot(d, s.axes[i]);
    if (std::fabs(di) < 1e-12f) {
      if (oi < -s.half[i] || oi > s.half[i]) return false;
      continue;
    }
    const float inv = 1.0f / di;
    float t1 = (-s.half[i] - oi) * inv, t2 = (s.half[i] - oi) * inv;
    float sg = -1;  // entering through the face on the negative side
    if (t1 > t2) {
      std::swap(t1, t2);
      sg = 1;
    }
    // Starting inside, no t1 exceeds 0, so axis stays -1 and the normal falls back to -d.
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = sg;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  t = tmin;
  n = axis < 0 ? -d : s.axes[axis] * sign;
  return true;
}

}  // namespace

// Fills hit only on success. RayBox clips to maxDistance itself; the other two kinds rely on the
// check after the switch.
bool RaycastShape(const WorldShape& s, const Vec3& o, const Vec3& d, float maxDistance, ShapeRayHit& hit) {
  float t = 0;
  Vec3 n{0};
  switch (s.kind) {
    case ShapeKind::Sphere:
      if (!RaySphere(s.center, s.radius, o, d, t)) return false;
      n = t > 0 ? (o + d * t - s.center) / s.radius : -d;
      break;
    case ShapeKind::Capsule:
      if (!RayCapsule(s, o, d, t, n)) return false;
      break;
    case ShapeKind::Box:
      if (!RayBox(s, o, d, maxDistance, t, n)) return false;
      break;
  }
  if (t > maxDistance) return false;
  if (t <= 0) n = -d;
  hit.distance = t;
  hit.normal = n;
  return true;
}

}  // namespace tf
