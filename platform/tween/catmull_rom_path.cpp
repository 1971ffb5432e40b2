// Centripetal Catmull-Rom segments as cubic polynomials, and the arc-length table over them.
#include "platform/tween/catmull_rom_path.h"

#include <algorithm>
#include <cmath>

namespace tf {
namespace {

// Knot spacing of the centripetal form: the square root of the distance.
float Knot(const Vec3& a, const Vec3& b) { return std::max(1e-6f, std::sqrt(glm::length(b - a))); }

}  // namespace

void CatmullRomPath::Clear() {
  points_.clear();
  segments_.clear();
  cumulative_.clear();
}

void CatmullRomPath::Build(const std::vector<Vec3>& points) {
  Clear();
  for (const Vec3& p : points)
    if (points_.empty() || p != points_.back()) points_.push_back(p);
  Finish();
}

void CatmullRomPath::Build(const Vec3& start, const std::vector<Vec3>& points) {
  Clear();
  points_.push_back(start);
  for (const Vec3& p : points)
    if (p != points_.back()) points_.push_back(p);
  Finish();
}

void CatmullRomPath::Finish() {
  const std::size_t n = points_.size();
  if (n == 0) return;
  cumulative_.push_back(0);
  if (n < 2) return;
  segments_.reserve(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Vec3& p1 = points_[i];
    const Vec3& p2 = points_[i + 1];
    // The ends continue straight: mirror the neighbour across the end point.
    const Vec3 p0 = i > 0 ? points_[i - 1] : 2.0f * p1 - p2;
    const Vec3 p3 = i + 2 < n ? points_[i + 2] : 2.0f * p2 - p1;
    const float t01 = Knot(p0, p1), t12 = Knot(p1, p2), t23 = Knot(p2, p3);
    // Tangents of the non-uniform form, scaled to the segment's own 0..1 parameter.
    const Vec3 m1 = ((p1 - p0) / t01 - (p2 - p0) / (t01 + t12) + (p2 - p1) / t12) * t12;
    const Vec3 m2 = ((p2 - p1) / t12 - (p3 - p1) / (t12 + t23) + (p3 - p2) / t23) * t12;
    Segment s;
    s.a = p1;
    s.b = m1;
    s.c = -3.0f * p1 + 3.0f * p2 - 2.0f * m1 - m2;
    s.d = 2.0f * p1 - 2.0f * p2 + m1 + m2;
    segments_.push_back(s);
  }
  cumulative_.reserve(segments_.size() * kSamplesPerSegment + 1);
  double total = 0;  // summed in double: long roads are hundreds of units of tiny chords
  for (const Segment& s : segments_) {
    Vec3 prev = s.a;
    for (int k = 1; k <= kSamplesPerSegment; ++k) {
      const Vec3 p = s.At(static_cast<float>(k) / kSamplesPerSegment);
      total += glm::length(p - prev);
      cumulative_.push_back(static_cast<float>(total));
      prev = p;
    }
  }
}

void CatmullRomPath::Locate(float distance, std::size_t& segment, float& u) const {
  const float d = std::clamp(distance, 0.0f, Length());
  // First sample at or beyond d; the parameter is interpolated between it and the one before.
  auto it = std::lower_bound(cumulative_.begin() + 1, cumulative_.end(), d);
  if (it == cumulative_.end()) --it;
  const std::size_t hi = static_cast<std::size_t>(it - cumulative_.begin());
  const float l0 = cumulative_[hi - 1], l1 = cumulative_[hi];
  const float f = l1 > l0 ? (d - l0) / (l1 - l0) : 0.0f;
  const std::size_t sample = hi - 1;  // samples before the one at or beyond d
  segment = sample / kSamplesPerSegment;
  u = (static_cast<float>(sample % kSamplesPerSegment) + f) / kSamplesPerSegment;
}

Vec3 CatmullRomPath::PointAt(float distance) const {
  if (segments_.empty()) return points_.empty() ? Vec3(0) : points_.front();
  std::size_t s;
  float u;
  Locate(distance, s, u);
  return segments_[s].At(u);
}

Vec3 CatmullRomPath::DirectionAt(float distance) const {
  if (segments_.empty()) return kForward;
  std::size_t s;
  float u;
  Locate(distance, s, u);
  const Vec3 d = segments_[s].Derivative(u);
  const float len = glm::length(d);
  return len > 1e-6f ? d / len : glm::normalize(segments_[s].At(1) - segments_[s].a);
}

}  // namespace tf
