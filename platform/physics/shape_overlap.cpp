// Overlap tests: closed forms for points and segments, GJK distance for boxes and swept segments.
//
// Every shape is a core (point, segment or box) grown by a radius, so two shapes overlap when the
// distance between their cores is at most the sum of their radii.
#include "platform/physics/shape_overlap.h"

#include <cmath>
#include <limits>

namespace tf {
namespace {

struct Core {
  const WorldShape* s;
  Vec3 sweep;  // the core is also swept back along this vector

  Vec3 Support(const Vec3& d) const {
    Vec3 p = s->center;
    switch (s->kind) {
      case ShapeKind::Sphere: break;
      case ShapeKind::Capsule: p += glm::dot(d, s->halfSegment) >= 0 ? s->halfSegment : -s->halfSegment; break;
      case ShapeKind::Box:
        for (int i = 0; i < 3; ++i) p += s->axes[i] * (glm::dot(d, s->axes[i]) >= 0 ? s->half[i] : -s->half[i]);
        break;
    }
    if (glm::dot(d, sweep) < 0) p -= sweep;
    return p;
  }
  float Margin() const { return s->kind == ShapeKind::Box ? 0.0f : s->radius; }
};

// ---- closest point of a simplex to the origin -------------------------------------------------

Vec3 ClosestOnTriangle(const Vec3& a, const Vec3& b, const Vec3& c, Vec3* out, int& n) {
  const Vec3 ab = b - a, ac = c - a;
  const float d1 = -glm::dot(ab, a), d2 = -glm::dot(ac, a);
  if (d1 <= 0 && d2 <= 0) {
    out[0] = a;
    n = 1;
    return a;
  }
  const float d3 = -glm::dot(ab, b), d4 = -glm::dot(ac, b);
  if (d3 >= 0 && d4 <= d3) {
    out[0] = b;
    n = 1;
    return b;
  }
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) {
    const float v = d1 / (d1 - d3);
    out[0] = a;
    out[1] = b;
    n = 2;
    return a + ab * v;
  }
  const float d5 = -glm::dot(ab, c), d6 = -glm::dot(ac, c);
  if (d6 >= 0 && d5 <= d6) {
    out[0] = c;
    n = 1;
    return c;
  }
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) {
    const float w = d2 / (d2 - d6);
    out[0] = a;
    out[1] = c;
    n = 2;
    return a + ac * w;
  }
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    out[0] = b;
    out[1] = c;
    n = 2;
    return b + (c - b) * w;
  }
  const float denom = 1.0f / (va + vb + vc);
  out[0] = a;
  out[1] = b;
  out[2] = c;
  n = 3;
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// True when the origin and d lie on different sides of plane abc (or the tetrahedron is flat).
bool OriginOutside(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  const Vec3 nrm = glm::cross(b - a, c - a);
  const float so = -glm::dot(a, nrm), sd = glm::dot(d - a, nrm);
  return sd == 0 || so * sd < 0;
}

// Reduces the simplex to the part nearest the origin; returns false when it encloses the origin.
bool Reduce(Vec3* pts, int& n, Vec3& v) {
  switch (n) {
    case 1: v = pts[0]; return true;
    case 2: {
      const Vec3 a = pts[0], ab = pts[1] - pts[0];
      const float dd = glm::dot(ab, ab);
      const float t = dd > 0 ? -glm::dot(a, ab) / dd : 0;
      if (t <= 0) {
        n = 1;
        v = a;
      } else if (t >= 1) {
        pts[0] = pts[1];
        n = 1;
        v = pts[0];
      } else {
        v = a + ab * t;
      }
      return true;
    }
    case 3: {
      Vec3 out[3];
      v = ClosestOnTriangle(pts[0], pts[1], pts[2], out, n);
      for (int i = 0; i < n; ++i) pts[i] = out[i];
      return true;
    }
    default: {
      const Vec3 a = pts[0], b = pts[1], c = pts[2], d = pts[3];
      const Vec3 faces[4][4] = {{a, b, c, d}, {a, c, d, b}, {a, d, b, c}, {b, d, c, a}};
      float best = std::numeric_limits<float>::infinity();
      bool outside = false;
      Vec3 bestPts[3];
      int bestN = 0;
      for (const auto& f : faces) {
        if (!OriginOutside(f[0], f[1], f[2], f[3])) continue;
        outside = true;
        Vec3 out[3];
        int m = 0;
        const Vec3 q = ClosestOnTriangle(f[0], f[1], f[2], out, m);
        const float q2 = glm::dot(q, q);
        if (q2 < best) {
          best = q2;
          v = q;
          bestN = m;
          for (int i = 0; i < m; ++i) bestPts[i] = out[i];
        }
      }
      if (!outside) return false;
      n = bestN;
      for (int i = 0; i < n; ++i) pts[i] = bestPts[i];
      return true;
    }
  }
}

// GJK on the cores: is their distance at most `margin`?
bool CoresWithin(const Core& a, const Core& b, float margin) {
  Vec3 v = a.Support(Vec3(1, 0, 0)) - b.Support(Vec3(-1, 0, 0));
  Vec3 pts[4];
  int n = 0;
  const float margin2 = margin * margin;
  for (int iter = 0; iter < 48; ++iter) {
    const float vv = glm::dot(v, v);
    if (vv <= 1e-14f || vv <= margin2) return true;  // |v| bounds the distance from above
    const Vec3 w = a.Support(-v) - b.Support(v);
    const float vw = glm::dot(v, w);
    if (vw > 0 && vw * vw > margin2 * vv) return false;  // vw / |v| bounds it from below
    if (vv - vw <= 1e-6f * vv) return false;             // converged at |v| > margin
    bool repeated = false;
    for (int i = 0; i < n; ++i) repeated = repeated || pts[i] == w;
    if (repeated) return false;
    pts[n++] = w;
    if (!Reduce(pts, n, v)) return true;  // the origin is inside: the cores intersect
  }
  return glm::dot(v, v) <= margin2;
}

}  // namespace

bool ShapesOverlap(const WorldShape& a, const Vec3& sweep, const WorldShape& b) {
  const Core ca{&a, sweep}, cb{&b, Vec3(0)};
  const float margin = ca.Margin() + cb.Margin();
  const bool sweeping = glm::dot(sweep, sweep) > 0;
  // Points and segments (a swept point is a segment) in closed form.
  const bool aLine = a.kind == ShapeKind::Sphere || (a.kind == ShapeKind::Capsule && !sweeping);
  const bool bLine = b.kind != ShapeKind::Box;
  if (aLine && bLine) {
    Vec3 p1 = a.SegmentA(), q1 = a.SegmentB();
    if (a.kind == ShapeKind::Sphere) {
      p1 = a.center - sweep;
      q1 = a.center;
    }
    float s, t;
    return ClosestSegmentSegment(p1, q1, b.SegmentA(), b.SegmentB(), s, t) <= margin * margin;
  }
  if (!sweeping && a.kind == ShapeKind::Box && b.kind == ShapeKind::Sphere) return OverlapsSphere(a, b.center, b.radius);
  if (!sweeping && b.kind == ShapeKind::Box && a.kind == ShapeKind::Sphere) return OverlapsSphere(b, a.center, a.radius);
  return CoresWithin(ca, cb, margin);
}

}  // namespace tf
