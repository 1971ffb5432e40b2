// Rays against each shape, layer masks, triggers, nearest hits and switched-off colliders.
#include <string>
#include <cmath>
#include <vector>

#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "tests/physics/physics_fixture.h"

namespace tf::test {
namespace {

// One ray and its expected answer. Distances are measured along the normalised direction, so {0,
// 0, 10} gives the same 4 as {0, 0, 1}. A ray that starts inside a shape is expected to hit at
// distance 0 with a normal opposite to its direction. For misses, distance and normal are only
// fillers and are not compared.
struct RayCase {
  const char* name;
  ShapeKind shape;
  Vec3 origin;
  Vec3 direction;
  float maxDistance;
  bool hit;
  float distance;  // when hit
  Vec3 normal;     // when hit
};

// Sphere of radius 1, capsule of radius 0.5 and height 3 along y, box 2 x 1 x 4; all at the origin.
const RayCase kRayCases[] = {
    {"sphere head-on", ShapeKind::Sphere, {0, 0, -5}, {0, 0, 1}, 100, true, 4, {0, 0, -1}},
    {"sphere unnormalised direction", ShapeKind::Sphere, {0, 0, -5}, {0, 0, 10}, 100, true, 4, {0, 0, -1}},
    {"sphere miss", ShapeKind::Sphere, {0, 2, -5}, {0, 0, 1}, 100, false, 0, {}},
    {"sphere grazing", ShapeKind::Sphere, {0, 1, -5}, {0, 0, 1}, 100, true, 5, {0, 1, 0}},
    {"sphere just past grazing", ShapeKind::Sphere, {0, 1.001f, -5}, {0, 0, 1}, 100, false, 0, {}},
    {"sphere starting inside", ShapeKind::Sphere, {0, 0.5f, 0}, {1, 0, 0}, 100, true, 0, {-1, 0, 0}},
    {"sphere behind the origin", ShapeKind::Sphere, {0, 0, -5}, {0, 0, -1}, 100, false, 0, {}},
    {"sphere beyond max length", ShapeKind::Sphere, {0, 0, -5}, {0, 0, 1}, 3.99f, false, 0, {}},
    {"sphere at exactly max length", ShapeKind::Sphere, {0, 0, -5}, {0, 0, 1}, 4, true, 4, {0, 0, -1}},
    {"capsule side", ShapeKind::Capsule, {-5, 0, 0}, {1, 0, 0}, 100, true, 4.5f, {-1, 0, 0}},
    {"capsule top cap", ShapeKind::Capsule, {0, 5, 0}, {0, -1, 0}, 100, true, 3.5f, {0, 1, 0}},
    {"capsule cap off its axis", ShapeKind::Capsule, {0.3f, 5, 0}, {0, -1, 0}, 100, true, 3.6f, {0.6f, 0.8f, 0}},
    {"capsule grazing its side", ShapeKind::Capsule, {-5, 0, 0.5f}, {1, 0, 0}, 100, true, 5, {0, 0, 1}},
    {"capsule miss beside", ShapeKind::Capsule, {-5, 0, 0.6f}, {1, 0, 0}, 100, false, 0, {}},
    {"capsule miss above the cap", ShapeKind::Capsule, {-5, 1.6f, 0}, {1, 0, 0}, 100, false, 0, {}},
    {"capsule starting inside a cap", ShapeKind::Capsule, {0, 1.2f, 0}, {0, 0, 1}, 100, true, 0, {0, 0, -1}},
    {"capsule beyond max length", ShapeKind::Capsule, {-5, 0, 0}, {1, 0, 0}, 4.4f, false, 0, {}},
    {"box x face", ShapeKind::Box, {-5, 0, 0}, {1, 0, 0}, 100, true, 4, {-1, 0, 0}},
    {"box far z face", ShapeKind::Box, {0, 0, 10}, {0, 0, -1}, 100, true, 8, {0, 0, 1}},
    {"box diagonal", ShapeKind::Box, {-3, 0.25f, -3}, {1, 0, 1}, 100, true, 2 * std::sqrt(2.0f), {-1, 0, 0}},
    {"box grazing its top face", ShapeKind::Box, {-5, 0.5f, 0}, {1, 0, 0}, 100, true, 4, {-1, 0, 0}},
    {"box miss above", ShapeKind::Box, {-5, 0.51f, 0}, {1, 0, 0}, 100, false, 0, {}},
    {"box starting inside", ShapeKind::Box, {0.5f, 0, 1}, {0, 1, 0}, 100, true, 0, {0, -1, 0}},
    {"box beyond max length", ShapeKind::Box, {-5, 0, 0}, {1, 0, 0}, 3.9f, false, 0, {}},
    {"box parallel outside its slab", ShapeKind::Box, {-5, 0, 2.5f}, {1, 0, 0}, 100, false, 0, {}},
};

// Each case three ways: the collider just switched on; after a step, among few colliders; and after
// a step among many (the broad phase each of those uses differs).
TEST(PhysicsRaycast, EachShape) {
  // Both loops share one body, and each pass builds a new scene, so no collider or broad-phase
  // state carries over from one case or way to the next.
  for (const RayCase& c : kRayCases)
  for (const int way : {0, 1, 2}) {
    SCOPED_TRACE(std::string(c.name) + (way == 0 ? " (new)" : way == 1 ? " (after a step)" : " (among many)"));
    PhysicsScene s;
    Collider* target = nullptr;
    switch (c.shape) {
      case ShapeKind::Sphere: target = s.Sphere({0, 0, 0}, 1); break;
      case ShapeKind::Capsule: target = s.Capsule({0, 0, 0}, 0.5f, 3); break;
      case ShapeKind::Box: target = s.Box({0, 0, 0}, {2, 1, 4}); break;
    }
    // The extra spheres form a grid of 10 by 20 at y -50. Most rays run level or upward and stay
    // far from it; the downward capsule rays could reach a sphere there, but they meet the target
    // first, after 3.5 or 3.6 units, so the expected answers hold.
    if (way == 2)
      for (int i = 0; i < 200; ++i) s.Sphere({static_cast<float>(i % 10) * 3, -50, static_cast<float>(i / 10) * 3}, 1);
    // Way 0 skips the step on purpose: the ray must find a collider that no physics step has seen
    // yet.
    if (way > 0) s.Frames(1);
    // Guards the test's own premise. With 201 colliders the scene must use the tree and with one
    // it must not; otherwise the three ways would no longer cover different paths.
    ASSERT_EQ(s.physics.UsesTree(), way == 2);
    RaycastHit hit;
    const bool got = s.physics.Raycast(c.origin, c.direction, c.maxDistance, LayerMask::All(), hit);
    // Fatal, because the checks below read the hit and make sense only when the result is the
    // expected one.
    ASSERT_EQ(got, c.hit);
    if (!c.hit) continue;
    // For the capsule cap off its axis, the cap's centre is at y 1.5 - 0.5 = 1. At x 0.3 its
    // surface is sqrt(0.25 - 0.09) = 0.4 higher, at y 1.4, so a ray from y 5 travels 3.6. The
    // normal is (0.3, 0.4, 0) / 0.5 = (0.6, 0.8, 0).
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0, 1e-4f);
    // The direction is normalised here since some cases give a longer one. With {0, 0, 10} and
    // distance 4 from z -5 the point is z -1; the raw direction would put it at z 35.
    const Vec3 expectedPoint = c.origin + glm::normalize(c.direction) * c.distance;
    EXPECT_NEAR(glm::distance(hit.point, expectedPoint), 0, 1e-4f);
    EXPECT_EQ(hit.collider.Get(), target);
    EXPECT_EQ(hit.object.Get(), &target->Owner());
  }
}

TEST_F(PhysicsFixture, RayReportsTheNearestOfManyWhateverTheirOrder) {
  // Created far to near, so insertion order does not hand out the answer.
  for (int i = 20; i >= 1; --i) Sphere({0.05f * (i % 3), 0, 3.0f * i}, 0.5f);
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 500, LayerMask::All(), hit));
  // The nearest sphere is the last one created, i = 1, with its centre at x 0.05 and z 3. The ray
  // along x 0 passes slightly off centre, so it enters sqrt(0.25 - 0.0025), about 0.4975, before
  // the centre, near z 2.5025.
  EXPECT_NEAR(hit.point.z, 3.0f - std::sqrt(0.25f - 0.05f * 0.05f), 1e-4f);
}

TEST_F(PhysicsFixture, LayerMaskSkipsColliders) {
  constexpr int kObstacle = 8;
  Collider* nearBox = Box({0, 0, 5}, {1, 1, 1}, kObstacle);
  Collider* farBox = Box({0, 0, 10}, {1, 1, 1}, Layers::kDefault);
  // This box is the closest to the origin, so it would win any query whose mask let its layer
  // through. The masks below all leave that layer out.
  Box({0, 0, 2}, {1, 1, 1}, Layers::kIgnoreRaycast);
  // Bit n of a mask admits layer n. The rows remove first the ignored layer, then the obstacle
  // layer too, then admit the default layer alone, and finally admit nothing, which must be a miss
  // and not a fallback to all layers.
  struct {
    std::uint32_t mask;
    Collider* expected;
  } cases[] = {
      {~(1u << Layers::kIgnoreRaycast), nearBox},
      {~((1u << kObstacle) | (1u << Layers::kIgnoreRaycast)), farBox},
      {1u << Layers::kDefault, farBox},
      {0, nullptr},
  };
  for (const auto& c : cases) {
    RaycastHit hit;
    const bool got = physics.Raycast({0, 0, 0}, {0, 0, 1}, 500, LayerMask{c.mask}, hit);
    EXPECT_EQ(got, c.expected != nullptr) << std::hex << c.mask;
    if (got) {
      EXPECT_EQ(hit.collider.Get(), c.expected) << std::hex << c.mask;
    }
  }
}

TEST_F(PhysicsFixture, TriggersAreHitPerQueryWithAGlobalDefault) {
  Collider* trigger = Box({0, 0, 5}, {1, 1, 1}, 0, true);
  Collider* solid = Box({0, 0, 10}, {1, 1, 1});
  // The trigger stands in front of the solid box, so the collider that is hit tells whether
  // triggers counted. The global flag decides only for UseGlobal: Ignore passes through the
  // trigger even when the flag is true, and Collide hits it even when the flag is false.
  struct {
    bool global;
    TriggerQuery query;
    Collider* expected;
  } cases[] = {
      {true, TriggerQuery::UseGlobal, trigger},
      {true, TriggerQuery::Ignore, solid},
      {true, TriggerQuery::Collide, trigger},
      {false, TriggerQuery::UseGlobal, solid},
      {false, TriggerQuery::Collide, trigger},
  };
  for (const auto& c : cases) {
    // Changed between queries with no frame in between, so the flag must be read at the time of
    // each query.
    physics.settings.queriesHitTriggers = c.global;
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 500, LayerMask::All(), hit, c.query));
    EXPECT_EQ(hit.collider.Get(), c.expected) << c.global << " " << static_cast<int>(c.query);
  }
}

// No frame runs in this test, so each switch must show in the very next ray and not wait for a
// physics step.
TEST_F(PhysicsFixture, DisabledAndInactiveCollidersAreNotHit) {
  Collider* box = Box({0, 0, 5}, {1, 1, 1});
  RaycastHit hit;
  box->SetEnabled(false);
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 500, LayerMask::All(), hit));
  box->SetEnabled(true);
  EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 500, LayerMask::All(), hit));
  SceneObject* parent = world.CreateObject("parent");
  box->Owner().transform.SetParent(&parent->transform);
  // The box's own enabled flag stays on here; it must drop out because an ancestor became
  // inactive, and return with it.
  parent->SetActive(false);
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 500, LayerMask::All(), hit));
  parent->SetActive(true);
  EXPECT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 500, LayerMask::All(), hit));
  // After going off and on twice, by its own flag and through its parent, the box must still be
  // registered once and not once per switch.
  EXPECT_EQ(physics.ColliderCount(), 1);
}

TEST_F(PhysicsFixture, DestroyedColliderLeavesAndItsHitReadsEmpty) {
  Collider* box = Box({0, 0, 5}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 500, LayerMask::All(), hit));
  world.Destroy(&box->Owner());
  // Destroy only asks for the removal, which happens by the end of a frame. After this line the
  // raw box pointer must not be used, while the references in the earlier hit can still be read
  // and give null.
  Frames(1);
  EXPECT_EQ(hit.collider.Get(), nullptr);
  EXPECT_EQ(hit.object.Get(), nullptr);
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 500, LayerMask::All(), hit));
  EXPECT_EQ(physics.ColliderCount(), 0);
}

TEST_F(PhysicsFixture, BadRaysMissWithOneError) {
  // The box surrounds the origin, so a valid ray from there would hit at distance 0. The misses
  // below can therefore come only from the bad arguments: a direction without length, a NaN, and a
  // negative maximum distance.
  Box({0, 0, 0}, {100, 100, 100});
  LogCapture log;
  RaycastHit hit;
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 0}, 500, LayerMask::All(), hit));
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {NAN, 0, 0}, 500, LayerMask::All(), hit));
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, -1, LayerMask::All(), hit));
  // Three bad rays leave a single line, so repeated bad calls do not flood the log.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("physics: raycast"));
}

}  // namespace
}  // namespace tf::test
