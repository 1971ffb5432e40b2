// Sphere overlap queries against each shape, with masks, triggers and bounded output.
#include <array>
#include <vector>

#include "tests/physics/physics_fixture.h"

namespace tf::test {
namespace {

// Asks a physics world which colliders a sphere touches, through a yes/no query and one that lists
// them. The case table feeds one test that builds a fresh scene per row and demands that both
// queries agree with the row. The other tests share the fixture's scene and change one thing at a
// time: the layer mask, the trigger rule, the room for results, or whether the collider is
// enabled. Touching within the radius counts as an overlap.
struct OverlapCase {
  const char* name;
  ShapeKind shape;
  Vec3 center;
  float radius;
  bool overlaps;
};

// Sphere of radius 1, capsule of radius 0.5 and height 3 along y, box 2 x 1 x 4; all at the origin.
const OverlapCase kOverlapCases[] = {
    {"sphere apart", ShapeKind::Sphere, {0, 0, 2.7f}, 0.6f, false},
    {"sphere touching", ShapeKind::Sphere, {0, 0, 1.6f}, 0.6f, true},
    {"sphere inside", ShapeKind::Sphere, {0.2f, 0, 0}, 0.1f, true},
    {"sphere enclosing it", ShapeKind::Sphere, {0, 0, 0}, 5, true},
    {"capsule beside its side", ShapeKind::Capsule, {1.2f, 0.5f, 0}, 0.6f, false},
    {"capsule touching its side", ShapeKind::Capsule, {1.05f, 0.5f, 0}, 0.6f, true},
    {"capsule above its cap", ShapeKind::Capsule, {0, 2.2f, 0}, 0.6f, false},
    {"capsule touching its cap", ShapeKind::Capsule, {0, 2.0f, 0}, 0.6f, true},
    {"capsule off the cap's rim", ShapeKind::Capsule, {0.7f, 1.7f, 0}, 0.4f, false},
    {"box beside a face", ShapeKind::Box, {1.7f, 0, 0}, 0.6f, false},
    {"box touching a face", ShapeKind::Box, {1.6f, 0, 0}, 0.6f, true},
    {"box off a corner", ShapeKind::Box, {1.45f, 0.95f, 2.45f}, 0.6f, false},  // 0.45 along each axis: 0.78 away
    {"box reaching a corner", ShapeKind::Box, {1.3f, 0.8f, 2.3f}, 0.6f, true},  // 0.52 away
    {"box inside", ShapeKind::Box, {0.5f, 0, 1}, 0.1f, true},
};

TEST(PhysicsOverlap, EachShape) {
  for (const OverlapCase& c : kOverlapCases) {
    SCOPED_TRACE(c.name);
    PhysicsScene s;
    Collider* target = nullptr;
    switch (c.shape) {
      case ShapeKind::Sphere: target = s.Sphere({0, 0, 0}, 1); break;
      case ShapeKind::Capsule: target = s.Capsule({0, 0, 0}, 0.5f, 3); break;
      case ShapeKind::Box: target = s.Box({0, 0, 0}, {2, 1, 4}); break;
    }
    EXPECT_EQ(s.physics.CheckSphere(c.center, c.radius, LayerMask::All()), c.overlaps);
    // Four slots for a scene with one collider, so a count of exactly 1 also shows that it isn't
    // listed twice.
    std::array<Collider*, 4> out{};
    const int n = s.physics.OverlapSphere(c.center, c.radius, LayerMask::All(), out);
    ASSERT_EQ(n, c.overlaps ? 1 : 0);
    if (n) {
      EXPECT_EQ(out[0], target);
    }
  }
}

TEST_F(PhysicsFixture, OverlapHonoursMasksAndTriggers) {
  constexpr int kStickman = 9, kObstacle = 10;
  Collider* stickman = Capsule({0, 0.5f, 0}, 0.25f, 1, CapsuleDirection::Y, kStickman);
  Collider* killZone = Box({0.3f, 0.5f, 0}, {1, 1, 1}, kObstacle, true);
  // Within reach of both: 0.4 from the capsule's axis, where 0.6 + 0.25 would still touch, and
  // inside the box, which spans z -0.5 to 0.5.
  const Vec3 probe{0, 0.5f, -0.4f};
  EXPECT_TRUE(physics.CheckSphere(probe, 0.6f, LayerMask{1u << kStickman}));
  EXPECT_FALSE(physics.CheckSphere(probe, 0.6f, LayerMask{1u << 11}));
  EXPECT_TRUE(physics.CheckSphere(probe, 0.6f, LayerMask{1u << kObstacle}));
  // An explicit Ignore wins over the world setting, which still lets queries hit triggers here.
  EXPECT_FALSE(physics.CheckSphere(probe, 0.6f, LayerMask{1u << kObstacle}, TriggerQuery::Ignore));
  // From here a query that names no trigger rule skips triggers, while an explicit Collide still
  // finds them.
  physics.settings.queriesHitTriggers = false;
  EXPECT_FALSE(physics.CheckSphere(probe, 0.6f, LayerMask{1u << kObstacle}));
  EXPECT_TRUE(physics.CheckSphere(probe, 0.6f, LayerMask{1u << kObstacle}, TriggerQuery::Collide));
  std::vector<Collider*> found;
  found.reserve(8);
  EXPECT_EQ(physics.OverlapSphere(probe, 0.6f, LayerMask::All(), found, TriggerQuery::Collide), 2);
  EXPECT_NE(std::find(found.begin(), found.end(), stickman), found.end());
  EXPECT_NE(std::find(found.begin(), found.end(), killZone), found.end());
}

TEST_F(PhysicsFixture, OverlapFillsAtMostTheGivenSpace) {
  // Centres run from x = 0 to 0.5, so all six lie within the unit query sphere and compete for the
  // four slots.
  for (int i = 0; i < 6; ++i) Sphere({0.1f * i, 0, 0}, 0.5f);
  std::array<Collider*, 4> out{};
  EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 1, LayerMask::All(), std::span<Collider*>(out.data(), 4)), 4);
  for (Collider* c : out) EXPECT_NE(c, nullptr);
  // With no room the result is 0: the count is what was written, not how many colliders overlap.
  EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 1, LayerMask::All(), std::span<Collider*>()), 0);
  std::vector<Collider*> all{nullptr, nullptr};  // stale entries are cleared first
  // A vector grows to fit, unlike a span: it starts with two entries and ends with six.
  EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 1, LayerMask::All(), all), 6);
  EXPECT_EQ(all.size(), 6u);
}

TEST_F(PhysicsFixture, OverlapSeesAColliderOnlyWhileItIsSwitchedOn) {
  BoxCollider* zone = Box({0, 0.5f, 5}, {4, 1, 1}, 0);
  // No frame runs between a switch and the next query, so enabling and disabling must take effect
  // at once.
  zone->SetEnabled(false);
  const Vec3 probe{0, 1, 5};
  EXPECT_FALSE(physics.CheckSphere(probe, 0.6f, LayerMask::All()));
  zone->SetEnabled(true);
  EXPECT_TRUE(physics.CheckSphere(probe, 0.6f, LayerMask::All()));
  zone->SetEnabled(false);
  EXPECT_FALSE(physics.CheckSphere(probe, 0.6f, LayerMask::All()));
}

}  // namespace
}  // namespace tf::test
