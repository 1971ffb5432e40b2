// Exact (and swept) overlap of shape pairs against an independent sampled reference.
#include <random>

#include <gtest/gtest.h>

#include "platform/physics/shape_overlap.h"

namespace tf::test {
namespace {

// Compares the overlap test for pairs of spheres, capsules and boxes, still or swept, with a
// slower reference. The reference uses separating axes for two boxes, a row of spheres along the
// segment for round shapes, and small steps along the sweep. Because sampling is inexact, each
// random pair is judged twice, slightly shrunk and slightly grown, and the tested answer is
// checked only where those two verdicts settle it.
WorldShape Grow(WorldShape s, float by) {
  if (s.kind == ShapeKind::Box)
    s.half += Vec3(by);
  else
    s.radius += by;
  return s;
}

// Separating axes for two boxes: an exact test written independently of the one under test.
bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
  const Vec3 d = b.center - a.center;
  // Half the length of the box's shadow on a unit axis.
  auto project = [](const WorldShape& s, const Vec3& axis) {
    return s.half.x * std::abs(glm::dot(s.axes[0], axis)) + s.half.y * std::abs(glm::dot(s.axes[1], axis)) +
           s.half.z * std::abs(glm::dot(s.axes[2], axis));
  };
  std::vector<Vec3> axes;
  for (int i = 0; i < 3; ++i) {
    axes.push_back(a.axes[i]);
    axes.push_back(b.axes[i]);
    for (int j = 0; j < 3; ++j) {
      const Vec3 c = glm::cross(a.axes[i], b.axes[j]);
      // Parallel edges give a cross product near zero, which can't be normalised; the face axes
      // already cover that case.
      if (glm::length(c) > 1e-5f) axes.push_back(glm::normalize(c));
    }
  }
  // One axis with a gap proves the boxes apart. A gap of exactly zero counts as touching, hence as
  // overlap.
  for (const Vec3& axis : axes)
    if (std::abs(glm::dot(d, axis)) > project(a, axis) + project(b, axis)) return false;
  return true;
}

// Discrete overlap by sampling: round shapes as strings of spheres along their segment.
bool SampledOverlap(const WorldShape& a, const WorldShape& b) {
  if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box) return BoxesOverlap(a, b);
  // The shape to sample is the one that isn't a box; if neither is, it is the first.
  const WorldShape& round = a.kind == ShapeKind::Box ? b : a;
  const WorldShape& other = a.kind == ShapeKind::Box ? a : b;
  for (int i = 0; i <= 40; ++i) {
    const Vec3 p = glm::mix(round.SegmentA(), round.SegmentB(), i / 40.0f);
    if (OverlapsSphere(other, p, round.radius)) return true;
  }
  return false;
}

bool SampledSwept(WorldShape a, const Vec3& sweep, const WorldShape& b) {
  // The given centre is where the sweep ends: with x = 1 and a sweep of 3, the shape moves from -2
  // to 1.
  const Vec3 end = a.center;
  for (int i = 0; i <= 40; ++i) {
    a.center = end - sweep + sweep * (i / 40.0f);
    if (SampledOverlap(a, b)) return true;
  }
  return false;
}

TEST(PhysicsShapeOverlap, AgreesWithASampledReference) {
  std::mt19937 rng(3);
  auto u = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto shape = [&](int kind) {
    ShapeParams p;
    p.size = {u(0.1f, 2), u(0.1f, 2), u(0.1f, 2)};
    p.radius = u(0.05f, 0.8f);
    p.height = u(0.1f, 3);
    p.direction = kind % 3;
    Mat4 m = glm::translate(Mat4(1), Vec3(u(-1.5f, 1.5f), u(-1.5f, 1.5f), u(-1.5f, 1.5f)));
    m = m * glm::mat4_cast(glm::normalize(Quat(u(-1, 1), u(-1, 1), u(-1, 1), u(-1, 1))));
    return MakeWorldShape(static_cast<ShapeKind>(kind), p, m);
  };
  int decided = 0, overlapping = 0;
  constexpr float kBand = 0.01f;  // cases this close to touching are left undecided
  for (int i = 0; i < 3000; ++i) {
    // Steps through the nine ordered pairs of kinds: case 5 pairs kind 2 with kind 1. Nine is odd,
    // so each pair comes up both still and swept.
    const WorldShape a = shape(i % 3), b = shape((i / 3) % 3);
    const Vec3 sweep = i % 2 ? Vec3(u(-3, 3), u(-3, 3), u(-3, 3)) : Vec3(0);
    const bool got = ShapesOverlap(a, sweep, b);
    // Overlap even after shrinking means a sure hit, and none even after growing a sure miss; in
    // between, nothing is asserted. Radii start at 0.05, so shrinking by 0.01 leaves them
    // positive.
    const bool surely = SampledSwept(Grow(a, -kBand), sweep, Grow(b, -kBand));
    const bool maybe = SampledSwept(Grow(a, kBand), sweep, Grow(b, kBand));
    if (surely) {
      ASSERT_TRUE(got) << "case " << i;
    }
    if (!maybe) {
      ASSERT_FALSE(got) << "case " << i;
    }
    decided += surely || !maybe;
    overlapping += surely;
  }
  // These counts guard the test itself: with too few decided cases, or nearly all of one outcome,
  // the loop would pass while proving little.
  EXPECT_GT(decided, 2500);
  EXPECT_GT(overlapping, 500);
  EXPECT_LT(overlapping, decided - 500);
}

}  // namespace
}  // namespace tf::test
