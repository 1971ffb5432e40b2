// A smooth curve through points (centripetal Catmull-Rom) with an arc-length table for constant speed.
#pragma once
#include <vector>

#include "platform/core/math.h"

namespace tf {

// Built once from its points; then positions and directions are looked up by distance along the
// curve. The centripetal form never loops or overshoots at sharp turns or uneven spacing.
class CatmullRomPath {
 public:
  // Arc-length samples per segment: enough that the summed chords match the true length far
  // better than 0.1 % for the turns content draws.
  static constexpr int kSamplesPerSegment = 32;

  // Consecutive duplicate points are dropped. With one point the path has length 0.
  void Build(const std::vector<Vec3>& points);
  void Build(const Vec3& start, const std::vector<Vec3>& points);
  void Clear();

  bool Empty() const { return points_.empty(); }
  float Length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
  const Vec3& Start() const { return points_.front(); }
  const Vec3& End() const { return points_.back(); }
  std::size_t SegmentCount() const { return segments_.size(); }

  // Point and unit direction at `distance` from the start, clamped to 0..Length().
  Vec3 PointAt(float distance) const;
  Vec3 DirectionAt(float distance) const;

 private:
  struct Segment {
    Vec3 a, b, c, d;  // p(u) = a + b u + c u² + d u³, u in 0..1
    Vec3 At(float u) const { return a + (b + (c + d * u) * u) * u; }
    Vec3 Derivative(float u) const { return b + (2.0f * c + 3.0f * d * u) * u; }
  };
  void Finish();
  // Segment index and its parameter for a distance.
  void Locate(float distance, std::size_t& segment, float& u) const;

  std::vector<Vec3> points_;
  std::vector<Segment> segments_;
  std::vector<float> cumulative_;  // length at each sample, kSamplesPerSegment per segment, plus 0
};

}  // namespace tf
