// Contact generation: closest points for round shapes, separating axes and face clipping for boxes.
//
// Sections: round shapes · round against box · box against box · dispatch
#include "platform/physics/body_contacts.h"

#include <algorithm>
#include <cmath>

namespace tf {
namespace {

void Add(ContactManifold& m, const Vec3& p, const Vec3& n, float sep) {
  if (m.count < ContactManifold::kMaxPoints) m.points[m.count++] = {p, n, sep};
}

// ---- round shapes (sphere and capsule: a segment grown by a radius) ------------------------------

bool RoundRound(const WorldShape& a, const WorldShape& b, float margin, ContactManifold& m) {
  float s, t;
  const Vec3 a0 = a.SegmentA(), a1 = a.SegmentB(), b0 = b.SegmentA(), b1 = b.SegmentB();
  ClosestSegmentSegment(a0, a1, b0, b1, s, t);
  const Vec3 pa = a0 + (a1 - a0) * s, pb = b0 + (b1 - b0) * t;
  const Vec3 d = pa - pb;
  const float dist = glm::length(d);
  const float sep = dist - a.radius - b.radius;
  if (sep > margin) return false;
  const Vec3 n = dist > 1e-6f ? d / dist : Vec3(0, 1, 0);
  Add(m, pb + n * b.radius, n, sep);
  // Two capsules lying side by side rest on two points.
  if (a.kind == ShapeKind::Capsule && b.kind == ShapeKind::Capsule) {
    for (const Vec3& end : {a0, a1}) {
      if (glm::distance(end, pa) < 1e-4f) continue;
      const Vec3 q = ClosestOnSegment(b0, b1, end);
      const Vec3 e = end - q;
      const float l = glm::length(e);
      const float es = l - a.radius - b.radius;
      if (es <= margin && l > 1e-6f && glm::dot(e / l, n) > 0.99f) Add(m, q + e / l * b.radius, e / l, es);
    }
  }
  return m.count > 0;
}

// ---- round against box ---------------------------------------------------------------------------

// A sphere at c of radius r against box b.
void SphereBox(const Vec3& c, float r, const WorldShape& b, float margin, ContactManifold& m) {
  const Vec3 rel = c - b.center;
  Vec3 local, clamped;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    local[i] = glm::dot(rel, b.axes[i]);
    clamped[i] = std::clamp(local[i], -b.half[i], b.half[i]);
    inside = inside && clamped[i] == local[i];
  }
  if (!inside) {
    Vec3 q = b.center;
    for (int i = 0; i < 3; ++i) q += b.axes[i] * clamped[i];
    const Vec3 d = c - q;
    const float dist = glm::length(d);
    const float sep = dist - r;
    if (sep > margin || dist < 1e-7f) return;
    Add(m, q, d / dist, sep);
    return;
  }
  // Centre inside the box: out through the nearest face.
  int axis = 0;
  float depth = b.half[0] - std::fabs(local[0]);
  for (int i = 1; i < 3; ++i) {
    const float d = b.half[i] - std::fabs(local[i]);
    if (d < depth) {
      depth = d;
      axis = i;
    }
  }
  const Vec3 n = b.axes[axis] * (local[axis] < 0 ? -1.0f : 1.0f);
  Add(m, c + n * depth, n, -depth - r);
}

float SegmentBoxDistance(const Vec3& p, const WorldShape& b) { return glm::distance(p, ClosestPoint(b, p)); }

void RoundBox(const WorldShape& a, const WorldShape& b, float margin, ContactManifold& m) {
  if (a.kind == ShapeKind::Sphere) {
    SphereBox(a.center, a.radius, b, margin, m);
    return;
  }
  const Vec3 a0 = a.SegmentA(), a1 = a.SegmentB();
  SphereBox(a0, a.radius, b, margin, m);
  SphereBox(a1, a.radius, b, margin, m);
  // A capsule lying across a narrow box touches it between its ends: find the nearest point of
  // the segment (the distance along it is convex) by ternary search.
  float lo = 0, hi = 1;
  for (int i = 0; i < 20; ++i) {
    const float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (SegmentBoxDistance(a0 + (a1 - a0) * m1, b) < SegmentBoxDistance(a0 + (a1 - a0) * m2, b))
      hi = m2;
    else
      lo = m1;
  }
  const float t = (lo + hi) * 0.5f;
  if (t > 0.05f && t < 0.95f) SphereBox(a0 + (a1 - a0) * t, a.radius, b, margin, m);
}

// ---- box against box -----------------------------------------------------------------------------

float Project(const WorldShape& s, const Vec3& axis) {
  return s.half.x * std::fabs(glm::dot(s.axes[0], axis)) + s.half.y * std::fabs(glm::dot(s.axes[1], axis)) +
         s.half.z * std::fabs(glm::dot(s.axes[2], axis));
}

// Keeps the part of the polygon on the inner side of the plane dot(p, n) <= d.
int ClipPolygon(const Vec3* in, int n, const Vec3& normal, float d, Vec3* out) {
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const Vec3& p = in[i];
    const Vec3& q = in[(i + 1) % n];
    const float dp = glm::dot(p, normal) - d, dq = glm::dot(q, normal) - d;
    if (dp <= 0) out[count++] = p;
    if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) out[count++] = p + (q - p) * (dp / (dp - dq));
  }
  return count;
}

// Reference face of `ref` with outward normal `n` (a face axis); incident face of `inc`.
// Points are on `inc`; contacts get `outNormal` (from b toward a).
void FaceContacts(const WorldShape& ref, int axis, const Vec3& n, const WorldShape& inc, const Vec3& outNormal,
                  float margin, ContactManifold& m) {
  const Vec3 faceCenter = ref.center + n * ref.half[axis];
  const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
  const Vec3 u = ref.axes[ua], v = ref.axes[va];
  // Incident face: the face of inc turned most against n.
  int j = 0;
  float best = -1;
  for (int i = 0; i < 3; ++i) {
    const float d = std::fabs(glm::dot(inc.axes[i], n));
    if (d > best) {
      best = d;
      j = i;
    }
  }
  const float sj = glm::dot(inc.axes[j], n) > 0 ? -1.0f : 1.0f;
  const Vec3 ic = inc.center + inc.axes[j] * (sj * inc.half[j]);
  const Vec3 e1 = inc.axes[(j + 1) % 3] * inc.half[(j + 1) % 3];
  const Vec3 e2 = inc.axes[(j + 2) % 3] * inc.half[(j + 2) % 3];
  Vec3 bufA[8] = {ic + e1 + e2, ic - e1 + e2, ic - e1 - e2, ic + e1 - e2};
  Vec3 bufB[8];
  int count = 4;
  const float cu = glm::dot(faceCenter, u), cv = glm::dot(faceCenter, v);
  count = ClipPolygon(bufA, count, u, cu + ref.half[ua], bufB);
  count = ClipPolygon(bufB, count, -u, -cu + ref.half[ua], bufA);
  count = ClipPolygon(bufA, count, v, cv + ref.half[va], bufB);
  count = ClipPolygon(bufB, count, -v, -cv + ref.half[va], bufA);
  for (int i = 0; i < count; ++i) {
    const float sep = glm::dot(bufA[i] - faceCenter, n);
    if (sep <= margin) Add(m, bufA[i] - n * (sep * 0.5f), outNormal, sep);
  }
}

bool BoxBox(const WorldShape& a, const WorldShape& b, float margin, ContactManifold& m) {
  const Vec3 d = a.center - b.center;
  float faceSep[2] = {-1e30f, -1e30f};
  int faceAxis[2] = {0, 0};
  float edgeSep = -1e30f;
  int edgeI = 0, edgeJ = 0;
  Vec3 edgeN{0};
  for (int k = 0; k < 2; ++k) {
    const WorldShape& s = k == 0 ? a : b;
    for (int i = 0; i < 3; ++i) {
      const Vec3 axis = s.axes[i];
      const float sep = std::fabs(glm::dot(d, axis)) - Project(a, axis) - Project(b, axis);
      if (sep > margin) return false;
      if (sep > faceSep[k]) {
        faceSep[k] = sep;
        faceAxis[k] = i;
      }
    }
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      Vec3 axis = glm::cross(a.axes[i], b.axes[j]);
      const float len = glm::length(axis);
      if (len < 1e-4f) continue;  // parallel edges: the face axes decide
      axis /= len;
      const float sep = std::fabs(glm::dot(d, axis)) - Project(a, axis) - Project(b, axis);
      if (sep > margin) return false;
      if (sep > edgeSep) {
        edgeSep = sep;
        edgeI = i;
        edgeJ = j;
        edgeN = glm::dot(d, axis) < 0 ? -axis : axis;
      }
    }
  // Faces give stable resting contacts; an edge wins only when clearly better separated.
  constexpr float kTolerance = 0.01f;
  const float bestFace = std::max(faceSep[0], faceSep[1]);
  if (edgeSep > bestFace + kTolerance) {
    const Vec3 n = edgeN;  // from b to a
    Vec3 ca = a.center, cb = b.center;
    for (int k = 0; k < 3; ++k) {
      if (k != edgeI) ca += a.axes[k] * (glm::dot(a.axes[k], n) > 0 ? -a.half[k] : a.half[k]);
      if (k != edgeJ) cb += b.axes[k] * (glm::dot(b.axes[k], n) > 0 ? b.half[k] : -b.half[k]);
    }
    const Vec3 ea = a.axes[edgeI] * a.half[edgeI], eb = b.axes[edgeJ] * b.half[edgeJ];
    float s, t;
    ClosestSegmentSegment(ca - ea, ca + ea, cb - eb, cb + eb, s, t);
    const Vec3 pa = ca - ea + ea * (2 * s), pb = cb - eb + eb * (2 * t);
    Add(m, (pa + pb) * 0.5f, n, glm::dot(pa - pb, n));
    return true;
  }
  auto onB = [&] {
    // b's face is the reference (the usual case: a body on the ground).
    const int axis = faceAxis[1];
    const Vec3 n = b.axes[axis] * (glm::dot(d, b.axes[axis]) < 0 ? -1.0f : 1.0f);
    FaceContacts(b, axis, n, a, n, margin, m);
  };
  auto onA = [&] {
    const int axis = faceAxis[0];
    const Vec3 n = a.axes[axis] * (glm::dot(d, a.axes[axis]) < 0 ? 1.0f : -1.0f);  // from a toward b
    FaceContacts(a, axis, n, b, -n, margin, m);
  };
  const bool preferB = faceSep[1] + kTolerance >= faceSep[0];
  if (preferB) onB(); else onA();
  if (m.count == 0) {
    // The clipped face missed (thin slivers at a corner): try the other box's face.
    if (preferB) onA(); else onB();
  }
  return m.count > 0;
}

}  // namespace

// ---- dispatch ------------------------------------------------------------------------------------

bool CollideShapes(const WorldShape& a, const WorldShape& b, float margin, ContactManifold& m) {
  m.count = 0;
  const bool aBox = a.kind == ShapeKind::Box, bBox = b.kind == ShapeKind::Box;
  if (!aBox && !bBox) return RoundRound(a, b, margin, m);
  if (aBox && bBox) return BoxBox(a, b, margin, m);
  if (bBox) {
    RoundBox(a, b, margin, m);
    return m.count > 0;
  }
  RoundBox(b, a, margin, m);
  for (int i = 0; i < m.count; ++i) m.points[i].normal = -m.points[i].normal;
  return m.count > 0;
}

}  // namespace tf
