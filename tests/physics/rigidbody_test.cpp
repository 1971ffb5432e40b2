// Rigid bodies: falling and resting, bounce, friction, explosion pushes, sleep and waking.
#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "tests/physics/physics_fixture.h"

namespace tf::test {
namespace {

// Runs rigid bodies through fixed 0.02 s steps and compares where they end up, and how fast they
// move, with hand-computed physics. The fixture adds a ground box and a body helper to the physics
// scene. Tests that go through a table or a list of values build a separate scene for each, so
// that no body or setting carries over. Most runs are long enough for bodies to fall asleep, which
// is how the tests know that motion has ended.
class BodyFixture : public PhysicsFixture {
 protected:
  // A road: a wide box whose top is at y = 0.
  BoxCollider* Ground() { return Box({0, -0.5f, 0}, {20, 1, 60}); }
  // Puts the body on the collider's own object, with the mass set before the component is enabled.
  Rigidbody* Body(Collider* c, float mass = 1) {
    return Add<Rigidbody>(c->Owner(), [&](Rigidbody& b) { b.mass = mass; });
  }
  // False if any component is NaN or infinite, which a broken simulation step tends to leave
  // behind.
  static bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
};

TEST_F(BodyFixture, BodiesFallAndComeToRestOnTheGround) {
  struct Case {
    const char* name;
    ShapeKind shape;
    Vec3 tilt;        // Euler degrees at the start
    float restHeight; // centre height when resting flat
  } cases[] = {
      {"sphere", ShapeKind::Sphere, {0, 0, 0}, 0.25f},
      {"box flat", ShapeKind::Box, {0, 0, 0}, 0.1f},
      {"box landing on an edge", ShapeKind::Box, {30, 0, 20}, 0.1f},
      {"capsule lying", ShapeKind::Capsule, {0, 0, 90}, 0.15f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsScene s;
    s.Box({0, -0.5f, 0}, {20, 1, 60});
    Collider* piece = nullptr;
    switch (c.shape) {
      case ShapeKind::Sphere: piece = s.Sphere({0, 2, 0}, 0.25f); break;
      // Half of the 0.2 thickness gives the rest height of 0.1, so a box left standing on an edge
      // or a side fails.
      case ShapeKind::Box: piece = s.Box({0, 2, 0}, {0.6f, 0.2f, 0.4f}); break;
      // Turned 90 degrees about z, it lies along x and rests at its radius, 0.15.
      case ShapeKind::Capsule: piece = s.Capsule({0, 2, 0}, 0.15f, 0.8f); break;
    }
    // Tilted before the body is added, so the simulation starts from the tilted pose.
    piece->Owner().transform.SetLocalEuler(c.tilt);
    auto* body = s.Add<Rigidbody>(piece->Owner(), [](Rigidbody& b) { b.angularDrag = 0.5f; });
    s.Frames(400);
    const Vec3 p = piece->Owner().transform.Position();
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_NEAR(p.y, c.restHeight, 0.02f);
    EXPECT_LT(glm::length(Vec3(p.x, 0, p.z)), 1.0f);  // it did not wander off
    // Resting flat: the shape's lowest point is on the ground.
    EXPECT_NEAR(piece->Bounds().min.y, 0, 0.02f);
  }
}

TEST_F(BodyFixture, FallMatchesGravityUntilImpact) {
  Collider* ball = Sphere({0, 10, 0}, 0.5f);
  Rigidbody* body = Body(ball);
  Frames(50);  // one second of free fall: no ground
  // Semi-implicit steps fall slightly further than the closed form g t^2 / 2.
  EXPECT_NEAR(ball->Owner().transform.Position().y, 10 - 0.5f * 9.81f * 1.02f, 0.01f);
  // 50 steps of 0.02 s at 9.81 give exactly one second's worth of speed, so a body with default
  // fields must have no noticeable drag. The distance is 9.81 * 0.02^2 * (1 + 2 + ... + 50) =
  // 5.003, the closed form times 1.02.
  EXPECT_NEAR(body->velocity.y, -9.81f, 1e-3f);
}

TEST_F(BodyFixture, BouncinessSetsTheReboundHeight) {
  for (float bounce : {0.0f, 0.5f, 0.9f}) {
    SCOPED_TRACE(bounce);
    PhysicsScene s;
    BoxCollider* ground = s.Box({0, -0.5f, 0}, {20, 1, 20});
    // Only the ground's value is set, so the pair must bounce by it although the ball keeps its
    // default.
    ground->bounciness = bounce;
    Collider* ball = s.Sphere({0, 2.25f, 0}, 0.25f);
    s.Add<Rigidbody>(ball->Owner(), [](Rigidbody&) {});
    float peakAfterBounce = 0;
    bool bounced = false;
    float lastVy = 0;
    for (int i = 0; i < 200; ++i) {
      s.Frames(1);
      Rigidbody* b = ball->Owner().GetComponent<Rigidbody>();
      // A rebound is a change from falling to rising faster than 0.5, so slight jitter at rest
      // isn't taken for one. With a bounce of 0 the peak then stays 0.
      if (lastVy < 0 && b->velocity.y > 0.5f) bounced = true;
      // Measured from the ball's lowest point, like the drop: the centre starts at 2.25, the
      // bottom at 2. A bounce of 0.5 should then rise to about 0.5, and 0.9 to about 1.62.
      if (bounced) peakAfterBounce = std::max(peakAfterBounce, ball->Owner().transform.Position().y - 0.25f);
      lastVy = b->velocity.y;
    }
    // Dropped from 2 units: the rebound rises about bounce^2 * 2.
    EXPECT_NEAR(peakAfterBounce, bounce * bounce * 2, 0.25f);
  }
}

TEST_F(BodyFixture, FrictionStopsASlidingBox) {
  Ground();
  for (float friction : {0.2f, 0.8f}) {
    SCOPED_TRACE(friction);
    PhysicsScene s;
    BoxCollider* ground = s.Box({0, -0.5f, 0}, {20, 1, 60});
    ground->friction = friction;
    Collider* box = s.Box({0, 0.1f, 0}, {0.4f, 0.2f, 0.4f});
    // Both surfaces get the same value, so an average, a minimum or a maximum of the two gives the
    // same friction. At speed 4 the box should slide about 4.08 for 0.2 and 1.02 for 0.8.
    box->friction = friction;
    Rigidbody* body = s.Add<Rigidbody>(box->Owner(), [](Rigidbody&) {});
    body->velocity = {0, 0, 4};
    s.Frames(300);
    // Sliding distance v^2 / (2 mu g).
    const float expected = 16 / (2 * friction * 9.81f);
    EXPECT_NEAR(box->Owner().transform.Position().z, expected, expected * 0.15f);
    EXPECT_TRUE(body->IsSleeping());
  }
}

TEST_F(BodyFixture, BodiesStopAtWallsAndSpheres) {
  Ground();
  Box({0, 1, 3}, {4, 2, 0.5f});       // a wall across the road
  Sphere({2, 0.5f, 0}, 0.5f);          // a ball fixed in place
  Collider* runner = Sphere({0, 0.25f, 0}, 0.25f);
  Collider* roller = Box({0, 0.15f, 0.8f}, {0.3f, 0.3f, 0.3f});
  Rigidbody* a = Body(runner);
  Rigidbody* b = Body(roller);
  a->velocity = {8, 0, 0};
  b->velocity = {0, 0, 12};
  Frames(200);
  // The centres can't come closer than the sum of the radii, less a small allowance for
  // penetration.
  EXPECT_GT(glm::distance(runner->Owner().transform.Position(), Vec3(2, 0.5f, 0)), 0.5f + 0.25f - 0.02f);
  EXPECT_LT(runner->Owner().transform.Position().x, 2);
  // The wall is 0.5 thick and centred at z = 3, so its near face is at 2.75.
  EXPECT_LT(roller->Bounds().max.z, 3 - 0.25f + 0.02f);
}

TEST_F(BodyFixture, ExplosionScattersPiecesThatSettleAboveTheRoad) {
  Ground();
  // A chest's coin pieces: a small stack of boxes and balls, kinematic until the burst.
  std::vector<Rigidbody*> pieces;
  std::vector<Collider*> shapes;
  for (int i = 0; i < 12; ++i) {
    // Three columns and four rows, with every other piece moved 0.1 in z.
    const Vec3 at{-0.3f + 0.3f * (i % 3), 0.6f + 0.25f * (i / 3), 0.1f * (i % 2)};
    Collider* c = i % 2 ? static_cast<Collider*>(Sphere(at, 0.1f)) : Box(at, {0.25f, 0.08f, 0.25f});
    shapes.push_back(c);
    pieces.push_back(Add<Rigidbody>(c->Owner(), [](Rigidbody& b) {
      b.isKinematic = true;
      b.mass = 4;
      b.drag = 0.2f;
      b.angularDrag = 1;
    }));
  }
  Frames(10);
  // By gravity alone, a free ball in the lowest row would have sunk from 0.5 to about 0.28 in
  // these ten frames.
  for (Collider* c : shapes) EXPECT_GT(c->Bounds().min.y, 0.3f);  // kinematic: held in place
  const Vec3 boom{0, 0.3f, 0};
  std::vector<float> before;
  // The factor (1, 0, 1) drops the height, leaving the horizontal distance from the burst.
  for (Collider* c : shapes) before.push_back(glm::length(Vec3(c->Owner().transform.Position() - boom) * Vec3(1, 0, 1)));
  // Released before the push, because a kinematic body ignores forces.
  for (Rigidbody* b : pieces) b->isKinematic = false;
  for (Rigidbody* b : pieces) b->AddExplosionForce(750, boom, 10);
  // A plain force acts during the next step, so no velocity shows until a frame has run.
  Frames(2);
  for (Rigidbody* b : pieces) EXPECT_GT(b->velocity.y, 0.5f);  // thrown up and out
  Frames(600);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE(i);
    const Vec3 p = shapes[i]->Owner().transform.Position();
    ASSERT_TRUE(Finite(p));
    EXPECT_TRUE(pieces[i]->IsSleeping());
    EXPECT_GT(shapes[i]->Bounds().min.y, -0.02f);  // on the road (or on another piece), not in it
    EXPECT_LT(shapes[i]->Bounds().min.y, 0.3f);
    EXPECT_GT(glm::length(Vec3(p - boom) * Vec3(1, 0, 1)), before[i]);  // pushed away from the burst
  }
}

TEST_F(BodyFixture, ExplosionFallsOffLinearlyToTheRadius) {
  struct Case {
    float distance;  // from the burst to the ball's nearest point
    // Equal to 1 - distance / 10, and 0 from the radius outwards.
    float share;     // of the full push
  } cases[] = {{0, 1}, {2.5f, 0.75f}, {5, 0.5f}, {9.9f, 0.01f}, {10, 0}, {12, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    PhysicsScene s;
    // Without gravity the push is the only source of velocity.
    s.physics.settings.gravity = Vec3(0);
    // The centre is a radius beyond the given distance, because the falloff is measured to the
    // ball's nearest point.
    Collider* ball = s.Sphere({c.distance + 0.5f, 0, 0}, 0.5f);
    Rigidbody* b = s.Add<Rigidbody>(ball->Owner(), [](Rigidbody& r) { r.mass = 2; });
    b->AddExplosionForce(100, {0, 0, 0}, 10, 0, ForceMode::Impulse);
    // An impulse changes the velocity at once, with no frame needed: at distance 2.5 it is 100 / 2
    // * 0.75 = 37.5.
    EXPECT_NEAR(b->velocity.x, 100 / 2.0f * c.share, 0.01f);
    EXPECT_NEAR(b->velocity.y, 0, 1e-5f);
    // A plain force acts over the next step.
    Rigidbody* f = s.Add<Rigidbody>(s.Sphere({c.distance + 0.5f, 0, 5}, 0.5f)->Owner(), [](Rigidbody& r) { r.mass = 2; });
    f->AddExplosionForce(100, {0, 0, 5}, 10);
    s.Frames(1);
    // The same push as a force lasts one 0.02 s step: at distance 2.5 it gives 0.75 instead of
    // 37.5.
    EXPECT_NEAR(f->velocity.x, 100 / 2.0f * c.share * 0.02f, 1e-3f);
  }
}

TEST_F(BodyFixture, UpwardsModifierLiftsThePush) {
  physics.settings.gravity = Vec3(0);
  Rigidbody* b = Body(Sphere({3, 0, 0}, 0.5f));
  b->AddExplosionForce(10, {0, 0, 0}, 10, 3, ForceMode::VelocityChange);
  // Needed beside the next check, which two zero velocities would also pass.
  EXPECT_GT(b->velocity.y, 0);
  EXPECT_NEAR(b->velocity.y, b->velocity.x, 1e-4f);  // the centre was lowered by 3: a 45 degree push
}

TEST_F(BodyFixture, KinematicBodiesIgnoreForcesAndHoldOthers) {
  Collider* platform = Box({0, 0, 0}, {2, 0.2f, 2});
  Rigidbody* k = Add<Rigidbody>(platform->Owner(), [](Rigidbody& b) { b.isKinematic = true; });
  Collider* ball = Sphere({0, 1, 0}, 0.2f);
  Rigidbody* b = Body(ball);
  k->AddForce({0, 1000, 0}, ForceMode::Impulse);
  k->AddExplosionForce(750, {0, -1, 0}, 10);
  Frames(150);
  // Compared exactly: a kinematic body must not shift at all, whether from forces or from the ball
  // resting on it.
  EXPECT_EQ(platform->Owner().transform.Position(), Vec3(0));
  EXPECT_EQ(k->velocity, Vec3(0));
  EXPECT_NEAR(ball->Owner().transform.Position().y, 0.1f + 0.2f, 0.02f);
  EXPECT_TRUE(b->IsSleeping());
}

TEST_F(BodyFixture, SleepersWakeWhenTheirSupportGoesOrTheyArePushed) {
  Ground();
  BoxCollider* shelf = Box({0, 1, 0}, {1, 0.2f, 1});
  Collider* piece = Box({0, 1.2f, 0}, {0.3f, 0.2f, 0.3f});
  Rigidbody* b = Body(piece);
  Frames(100);
  ASSERT_TRUE(b->IsSleeping());
  // The shelf's top is at 1.1 and the piece is 0.2 thick, so its centre rests at 1.2.
  const float onShelf = piece->Owner().transform.Position().y;
  EXPECT_NEAR(onShelf, 1.2f, 0.02f);
  Frames(20);
  EXPECT_EQ(piece->Owner().transform.Position().y, onShelf);  // asleep: not moved at all
  shelf->SetEnabled(false);  // like a chest's colliders switched off after the burst
  Frames(100);
  EXPECT_NEAR(piece->Owner().transform.Position().y, 0.1f, 0.02f);
  ASSERT_TRUE(b->IsSleeping());
  b->AddForce({0, 0, 2}, ForceMode::VelocityChange);
  // The push itself wakes the body, before any frame runs.
  EXPECT_FALSE(b->IsSleeping());
  Frames(2);
  EXPECT_GT(piece->Owner().transform.Position().z, 0.01f);
}

TEST_F(BodyFixture, BodiesCollideWithEachOther) {
  physics.settings.gravity = Vec3(0);
  Collider* a = Sphere({-2, 0, 0}, 0.5f);
  Collider* b = Sphere({2, 0, 0}, 0.5f);
  Rigidbody* ra = Body(a);
  Rigidbody* rb = Body(b);
  ra->velocity = {3, 0, 0};
  rb->velocity = {-3, 0, 0};
  // The centres start 4 apart and close at 6 a second, so the balls touch, at distance 1, after
  // half a second of the two simulated.
  Frames(100);
  EXPECT_GT(glm::distance(a->Owner().transform.Position(), b->Owner().transform.Position()), 1 - 0.02f);
  // Equal masses, no bounce: they stop each other.
  EXPECT_NEAR(ra->velocity.x + rb->velocity.x, 0, 1e-3f);
}

TEST_F(BodyFixture, TriggersDoNotStopBodies) {
  Ground();
  // Fills the space from y = 0 to 1, so the ball must sink right through it to rest on the road at
  // its radius.
  Box({0, 0.5f, 0}, {4, 1, 4}, 0, true);
  Collider* ball = Sphere({0, 2, 0}, 0.25f);
  Body(ball);
  Frames(150);
  EXPECT_NEAR(ball->Owner().transform.Position().y, 0.25f, 0.02f);
}

TEST_F(BodyFixture, PiecesFallingOffTheWorldStopBeingSimulated) {
  physics.settings.fallLimit = -5;
  Collider* ball = Sphere({0, 0, 0}, 0.25f);
  Rigidbody* b = Body(ball);
  Frames(100);  // two seconds: about 20 units down without a ground
  EXPECT_TRUE(b->IsSleeping());
  const float y = ball->Owner().transform.Position().y;
  EXPECT_LT(y, -5);
  // Near the limit the ball falls about 0.2 per step, so stopping soon after crossing -5 leaves it
  // well above -6.
  EXPECT_GT(y, -6);
}

TEST_F(BodyFixture, BadMassIsReportedAndReplaced) {
  LogCapture log;
  Collider* ball = Sphere({0, 5, 0}, 0.5f);
  Rigidbody* b = Add<Rigidbody>(ball->Owner(), [](Rigidbody& r) { r.mass = 0; });
  Frames(5);
  EXPECT_TRUE(log.Contains("physics: rigid body mass must be above 0"));
  // The replacement is written back to the field, so later readers see the mass that is really
  // used. Zero can't stay, since dividing a force by it gives no finite acceleration.
  EXPECT_EQ(b->mass, 1);
  EXPECT_TRUE(Finite(ball->Owner().transform.Position()));
}

}  // namespace
}  // namespace tf::test
