// Colliders follow their object's position, rotation and scale (and their parents') each step.
#include "tests/physics/physics_fixture.h"

namespace tf::test {
namespace {

// A miss gives false whatever `expected` is, so this can only confirm hits. Callers cast along +z
// from z 0, so the distance is also the z of the surface met: a unit cube centred at z 10 gives
// 9.5.
bool HitsAt(PhysicsWorld& p, const Vec3& origin, const Vec3& dir, float expected) {
  RaycastHit hit;
  if (!p.Raycast(origin, dir, 100, LayerMask::All(), hit)) return false;
  return std::abs(hit.distance - expected) < 1e-3f;
}

// `euler` is in degrees, and `center` is in the object's own space, so rotation and scale act on
// it too. In the centre offset row, (0, 0, 3) turned about y becomes world x 3, the box spans x
// 2.5 to 3.5, and the ray from x -5 travels 7.5.
struct PlacedCase {
  const char* name;
  ShapeKind shape;
  Vec3 euler, scale, center;
  Vec3 origin, dir;
  float distance;  // -1: miss
};

// Shapes at (0, 0, 10): box 4 x 1 x 1, sphere radius 0.5, capsule radius 0.5 height 2 along y.
// A quarter turn about y takes local z to world x; about z it takes local y to world -x.
const PlacedCase kPlaced[] = {
    {"box as authored", ShapeKind::Box, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1.5f, 0, 0}, {0, 0, 1}, 9.5f},
    {"box turned a quarter about y", ShapeKind::Box, {0, 90, 0}, {1, 1, 1}, {0, 0, 0}, {1.5f, 0, 0}, {0, 0, 1}, -1},
    {"box turned, hit along its new length", ShapeKind::Box, {0, 90, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, 8},
    {"box scaled in z", ShapeKind::Box, {0, 0, 0}, {1, 1, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, 8.5f},
    {"box centre offset turns with it", ShapeKind::Box, {0, 90, 0}, {1, 1, 1}, {0, 0, 3}, {-5, 0, 10}, {1, 0, 0}, 7.5f},
    {"sphere scaled twice", ShapeKind::Sphere, {0, 0, 0}, {2, 2, 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, 9},
    {"sphere takes its largest scale", ShapeKind::Sphere, {0, 0, 0}, {1, 3, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, 8.5f},
    {"sphere centre scaled", ShapeKind::Sphere, {0, 0, 0}, {2, 2, 2}, {0, 1, 0}, {0, 2, 0}, {0, 0, 1}, 9},
    {"capsule stretched along its axis", ShapeKind::Capsule, {0, 0, 0}, {1, 2, 1}, {0, 0, 0}, {0, 1.8f, 0}, {0, 0, 1}, 9.6f},
    {"capsule widened across it", ShapeKind::Capsule, {0, 0, 0}, {2, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, 9},
    {"capsule laid down", ShapeKind::Capsule, {0, 0, 90}, {1, 1, 1}, {0, 0, 0}, {0.9f, 0, 0}, {0, 0, 1}, 9.7f},
    {"capsule laid down misses above", ShapeKind::Capsule, {0, 0, 90}, {1, 1, 1}, {0, 0, 0}, {0, 0.9f, 0}, {0, 0, 1}, -1},
};

// Capsule ends stay round under scale. Stretched by 2 in y, the capsule keeps radius 0.5 and its
// upper cap centre sits at y 1.5; the ray at y 1.8 passes 0.3 above that and meets the cap
// sqrt(0.25 - 0.09) = 0.4 before z 10, at 9.6.
TEST(PhysicsPlacement, ShapesTurnAndScaleWithTheirObject) {
  for (const PlacedCase& c : kPlaced) {
    SCOPED_TRACE(c.name);
    PhysicsScene s;
    SceneObject* o = s.Object({0, 0, 10});
    // No frame runs before the ray is cast, and a change made once the collider exists would wait
    // for the next step, so the transform comes first.
    o->transform.SetLocalEuler(c.euler);
    o->transform.SetLocalScale(c.scale);
    switch (c.shape) {
      case ShapeKind::Box:
        s.Add<BoxCollider>(*o, [&](BoxCollider& b) {
          b.size = {4, 1, 1};
          b.center = c.center;
        });
        break;
      case ShapeKind::Sphere: s.Add<SphereCollider>(*o, [&](SphereCollider& b) { b.center = c.center; }); break;
      case ShapeKind::Capsule: s.Add<CapsuleCollider>(*o, [&](CapsuleCollider& b) { b.center = c.center; }); break;
    }
    RaycastHit hit;
    const bool got = s.physics.Raycast(c.origin, c.dir, 100, LayerMask::All(), hit);
    ASSERT_EQ(got, c.distance >= 0);
    if (got) {
      EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    }
  }
}

TEST_F(PhysicsFixture, CollidersFollowMovesAtTheNextStep) {
  Collider* box = Box({0, 0, 10}, {1, 1, 1});
  box->Owner().transform.SetPosition({0, 0, 20});
  // Queries see the world as the last step placed it...
  EXPECT_TRUE(HitsAt(physics, {0, 0, 0}, {0, 0, 1}, 9.5f));
  Frames(1);
  // ...and the new place after the next one.
  EXPECT_TRUE(HitsAt(physics, {0, 0, 0}, {0, 0, 1}, 19.5f));
}

TEST_F(PhysicsFixture, ChildCollidersFollowTheirParents) {
  SceneObject* enemy = Object({0, 0, 10});
  SceneObject* head = world.CreateObject("head", enemy);
  head->transform.SetLocalPosition({0, 1.5f, 0});
  Add<SphereCollider>(*head, [](SphereCollider& s) { s.radius = 0.25f; });
  Frames(1);
  EXPECT_TRUE(HitsAt(physics, {0, 1.5f, 0}, {0, 0, 1}, 9.75f));
  // Only the parent is touched from here on; the head keeps its local offset and radius.
  enemy->transform.SetPosition({0, 0, 5});
  enemy->transform.SetLocalScale({2, 2, 2});
  Frames(1);
  // Head now at height 3 with radius 0.5.
  EXPECT_TRUE(HitsAt(physics, {0, 3, 0}, {0, 0, 1}, 4.5f));
  enemy->transform.SetLocalEuler({0, 0, 90});  // tipped over: the head points to -x
  Frames(1);
  EXPECT_TRUE(HitsAt(physics, {-3, 0, 0}, {0, 0, 1}, 4.5f));
}

TEST_F(PhysicsFixture, ChangedNumbersTakeEffectAtTheNextStep) {
  BoxCollider* box = Box({0, 0, 10}, {1, 1, 1});
  // Both changes show in the result: the centre moves to z 11 and half the length is 2.5, giving
  // 8.5. The size alone would give 7.5, the centre alone 10.5.
  box->size = {1, 1, 5};
  box->center = {0, 0, 1};
  Frames(1);
  EXPECT_TRUE(HitsAt(physics, {0, 0, 0}, {0, 0, 1}, 8.5f));
  SphereCollider* ball = Sphere({5, 0, 10}, 0.5f);
  ball->radius = 2;
  Frames(1);
  EXPECT_TRUE(HitsAt(physics, {5, 0, 0}, {0, 0, 1}, 8));
}

}  // namespace
}  // namespace tf::test
