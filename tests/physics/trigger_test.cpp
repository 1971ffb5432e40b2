// Trigger contacts: once per overlap start, both sides, switched-off colliders, layers, sweeping.
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/physics/physics_config.h"
#include "tests/physics/physics_fixture.h"

namespace tf::test {
namespace {

// Records every trigger contact of its object.
struct ContactSpy : Component {
  TF_COMPONENT(ContactSpy, Component)
  std::vector<Collider*> others;
  std::vector<std::uint64_t> frames;
  bool disableOtherOnContact = false;
  bool destroySelfOnContact = false;
  void OnTriggerContact(Collider& other) override {
    others.push_back(&other);
    frames.push_back(GetWorld().GetTime().frameCount);
    if (disableOtherOnContact) other.SetEnabled(false);
    if (destroySelfOnContact) GetWorld().Destroy(&Owner());
  }
};

// Moves its object by a fixed world displacement every physics step, like a bullet or an enemy.
struct StepMover : Component {
  TF_COMPONENT(StepMover, Component)
  Vec3 perStep{0};
  void OnPhysicsStep() override { GetTransform().Translate(perStep); }
};

// Switches a collider on for 0.2 s, the way an opened barrel's kill zone works.
struct TimedZone : Component {
  TF_COMPONENT(TimedZone, Component)
  Collider* zone = nullptr;
  Routine Open() {
    zone->SetEnabled(true);
    co_await WaitSeconds(0.2);
    zone->SetEnabled(false);
  }
};

// Switches a collider off in its physics step.
struct SwitchOff : Component {
  TF_COMPONENT(SwitchOff, Component)
  Collider* target = nullptr;
  void OnPhysicsStep() override { target->SetEnabled(false); }
};

// Notes after the frame's steps whether an object still exists.
struct LateCheck : Component {
  TF_COMPONENT(LateCheck, Component)
  Ref<SceneObject> watched;
  Ref<ContactSpy> watchedSpy;
  bool aliveAfterContact = false;
  std::size_t contactsSeen = 0;
  void OnLateFrame() override {
    aliveAfterContact = watched.Get() != nullptr;
    if (ContactSpy* s = watchedSpy.Get()) contactsSeen = s->others.size();
  }
};

class TriggerFixture : public PhysicsFixture {
 protected:
  ContactSpy* Spy(Collider* c) { return world.AddComponent<ContactSpy>(c->Owner()); }
  StepMover* Move(Collider* c, const Vec3& perStep) {
    auto* m = world.AddComponent<StepMover>(c->Owner());
    m->perStep = perStep;
    return m;
  }
};

TEST_F(TriggerFixture, OncePerOverlapStartOnBothSides) {
  Collider* zone = Box({0, 0, 5}, {1, 1, 1}, 0, true);
  Collider* walker = Sphere({0, 0, 3}, 0.25f);
  ContactSpy* zoneSpy = Spy(zone);
  ContactSpy* walkerSpy = Spy(walker);
  StepMover* mover = Move(walker, {0, 0, 0.1f});
  Frames(25);  // enters at z 4.25 and stays inside until 5.75
  ASSERT_EQ(zoneSpy->others.size(), 1u);
  ASSERT_EQ(walkerSpy->others.size(), 1u);
  EXPECT_EQ(zoneSpy->others[0], walker);
  EXPECT_EQ(walkerSpy->others[0], zone);
  EXPECT_EQ(zoneSpy->frames[0], walkerSpy->frames[0]);
  Frames(10);  // leaves beyond 5.75
  EXPECT_EQ(zoneSpy->others.size(), 1u);
  mover->perStep = {0, 0, -0.1f};
  Frames(15);  // back in
  EXPECT_EQ(zoneSpy->others.size(), 2u);
  EXPECT_EQ(walkerSpy->others.size(), 2u);
  Frames(10);  // and still in
  EXPECT_EQ(zoneSpy->others.size(), 2u);
}

TEST_F(TriggerFixture, StandingStillInsideGivesOneContact) {
  ContactSpy* spy = Spy(Sphere({0, 0, 0}, 1, 0, true));
  Box({0.5f, 0, 0}, {1, 1, 1});
  Frames(20);
  EXPECT_EQ(spy->others.size(), 1u);
}

TEST_F(TriggerFixture, SolidPairsAndOneObjectsOwnCollidersGiveNone) {
  ContactSpy* a = Spy(Box({0, 0, 0}, {1, 1, 1}));
  ContactSpy* b = Spy(Box({0.5f, 0, 0}, {1, 1, 1}));
  // A trigger and a solid collider on one object never touch each other.
  SceneObject* o = Object({10, 0, 0});
  Add<SphereCollider>(*o, [](SphereCollider& c) { c.isTrigger = true; });
  Add<BoxCollider>(*o, [](BoxCollider&) {});
  ContactSpy* self = world.AddComponent<ContactSpy>(*o);
  Frames(5);
  EXPECT_TRUE(a->others.empty());
  EXPECT_TRUE(b->others.empty());
  EXPECT_TRUE(self->others.empty());
}

TEST_F(TriggerFixture, TwoTriggersTouchToo) {
  ContactSpy* a = Spy(Sphere({0, 0, 0}, 0.5f, 0, true));
  ContactSpy* b = Spy(Sphere({0.8f, 0, 0}, 0.5f, 0, true));
  Frames(3);
  EXPECT_EQ(a->others.size(), 1u);
  EXPECT_EQ(b->others.size(), 1u);
}

TEST_F(TriggerFixture, SwitchedOffCollidersAndComponentsAreLeftOut) {
  struct Case {
    const char* name;
    int setUp;  // 0 collider disabled, 1 object inactive, 2 receiving component disabled
  } cases[] = {{"collider disabled", 0}, {"object inactive", 1}, {"spy disabled", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsScene s;
    auto* zone = s.Box({0, 0, 0}, {2, 2, 2}, 0, true);
    auto* body = s.Sphere({0, 0, 0}, 0.5f);
    ContactSpy* zoneSpy = s.world.AddComponent<ContactSpy>(zone->Owner());
    ContactSpy* bodySpy = s.world.AddComponent<ContactSpy>(body->Owner());
    if (c.setUp == 0) body->SetEnabled(false);
    if (c.setUp == 1) body->Owner().SetActive(false);
    if (c.setUp == 2) bodySpy->SetEnabled(false);
    s.Frames(3);
    EXPECT_EQ(zoneSpy->others.size(), c.setUp == 2 ? 1u : 0u);
    EXPECT_TRUE(bodySpy->others.empty());
    // A collider switched back on while overlapping makes a new touch; a listener switched back
    // on has missed the touch that is still going on.
    body->SetEnabled(true);
    body->Owner().SetActive(true);
    bodySpy->SetEnabled(true);
    s.Frames(3);
    EXPECT_EQ(bodySpy->others.size(), c.setUp == 2 ? 0u : 1u);
    EXPECT_EQ(zoneSpy->others.size(), 1u);
  }
}

TEST_F(TriggerFixture, ReenablingWhileOverlappingTouchesAgain) {
  Collider* zone = Box({0, 0, 0}, {2, 2, 2}, 0, true);
  ContactSpy* spy = Spy(zone);
  Sphere({0, 0, 0}, 0.5f);
  Frames(2);
  zone->SetEnabled(false);
  Frames(2);
  zone->SetEnabled(true);
  Frames(2);
  EXPECT_EQ(spy->others.size(), 2u);
}

TEST_F(TriggerFixture, ZoneSwitchedOnForAFifthOfASecondTouchesOnlyThen) {
  BoxCollider* zone = Box({0, 0.5f, 0}, {4, 1, 1}, 0, true);
  zone->SetEnabled(false);
  auto* timer = world.AddComponent<TimedZone>(zone->Owner());
  timer->zone = zone;
  ContactSpy* spy = Spy(zone);
  // Enemies walking toward -z at 0.1 per step, reaching the zone (z 0.5 + 0.25) at different times.
  struct Walker {
    float startZ;
    bool touched;
  } walkers[] = {{0.0f, true}, {1.5f, true}, {3.0f, false}, {-3.0f, false}};
  std::vector<Collider*> bodies;
  for (const Walker& w : walkers) {
    Collider* c = Sphere({0, 0.5f, w.startZ}, 0.25f);
    Move(c, {0, 0, -0.1f});
    bodies.push_back(c);
  }
  Frames(1);
  timer->StartRoutine(timer->Open());
  Frames(60);
  ASSERT_FALSE(zone->Enabled());
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const bool touched = std::find(spy->others.begin(), spy->others.end(), bodies[i]) != spy->others.end();
    EXPECT_EQ(touched, walkers[i].touched) << "walker starting at z " << walkers[i].startZ;
  }
  ASSERT_FALSE(spy->frames.empty());
  // Every contact came within the 0.2 s (ten steps) the zone was on.
  EXPECT_LE(spy->frames.back() - spy->frames.front(), 10u);
}

TEST_F(TriggerFixture, FastSmallTriggerDoesNotTunnelThroughAThinCapsule) {
  // A 0.1-unit bullet moving 1 unit per step; the 0.5-unit enemy lies between two of its stops.
  struct Case {
    const char* name;
    ShapeKind bullet;
    Vec3 start, perStep;
  } cases[] = {
      {"sphere along z", ShapeKind::Sphere, {0, 1, 0}, {0, 0, 1}},
      {"box along z", ShapeKind::Box, {0, 1, 0}, {0, 0, 1}},
      {"capsule slanted", ShapeKind::Capsule, {-5.25f, 1, 0.25f}, {0.7f, 0, 0.7f}},
  };
  for (const Case& c : cases) {
    for (float maxSweep : {10.0f, 0.5f}) {
      SCOPED_TRACE(std::string(c.name) + (maxSweep < 1 ? " without sweeping" : ""));
      PhysicsScene s;
      s.physics.settings.maxSweepDistance = maxSweep;
      Collider* enemy = s.Capsule({0, 1, 5.5f}, 0.25f, 2);
      Collider* bullet = nullptr;
      switch (c.bullet) {
        case ShapeKind::Sphere: bullet = s.Sphere(c.start, 0.05f, 0, true); break;
        case ShapeKind::Box: bullet = s.Box(c.start, {0.1f, 0.1f, 0.1f}, 0, true); break;
        case ShapeKind::Capsule: bullet = s.Capsule(c.start, 0.05f, 0.3f, CapsuleDirection::Z, 0, true); break;
      }
      ContactSpy* spy = s.world.AddComponent<ContactSpy>(bullet->Owner());
      s.world.AddComponent<StepMover>(bullet->Owner())->perStep = c.perStep;
      s.Frames(12);
      // Without a sweep the discrete places miss it: the case really needs the sweep.
      ASSERT_EQ(spy->others.size(), maxSweep < 1 ? 0u : 1u);
      if (!spy->others.empty()) {
        EXPECT_EQ(spy->others[0], enemy);
      }
    }
  }
}

TEST_F(TriggerFixture, HeadOnPairSweepsByTheirRelativeMotion) {
  // Both move 0.6 per step toward each other; at no step end do they overlap.
  Collider* bullet = Sphere({0, 0, 0.05f}, 0.05f, 0, true);
  Collider* enemy = Sphere({0, 0, 6.05f + 0.6f}, 0.1f);
  ContactSpy* spy = Spy(bullet);
  Move(bullet, {0, 0, 0.6f});
  Move(enemy, {0, 0, -0.6f});
  Frames(10);
  EXPECT_EQ(spy->others.size(), 1u);
}

TEST_F(TriggerFixture, TeleportsAreNotSwept) {
  Collider* zone = Box({0, 0, 10}, {4, 4, 1}, 0, true);
  ContactSpy* spy = Spy(zone);
  Collider* c = Sphere({0, 0, 0}, 0.25f);
  Frames(1);
  c->Owner().transform.SetPosition({0, 0, 20});  // further than maxSweepDistance
  Frames(2);
  EXPECT_TRUE(spy->others.empty());
}

TEST_F(TriggerFixture, ContactOfAColliderSwitchedOffEarlierInTheStepIsNotDelivered) {
  Collider* enemy = Capsule({0, 1, 0}, 0.25f, 2);
  ContactSpy* enemySpy = Spy(enemy);
  // Two bullets arrive in the same step; the first contact switches the enemy's collider off.
  Collider* first = Sphere({0, 1, -0.2f}, 0.1f, 0, true);
  Collider* second = Sphere({0, 1, 0.2f}, 0.1f, 0, true);
  ContactSpy* firstSpy = Spy(first);
  ContactSpy* secondSpy = Spy(second);
  firstSpy->disableOtherOnContact = true;
  secondSpy->disableOtherOnContact = true;
  Frames(2);
  ASSERT_EQ(firstSpy->others.size() + secondSpy->others.size(), 1u);
  EXPECT_FALSE(enemy->Enabled());
  // The enemy may have heard of the bullet that switched it off, never of the other one.
  Collider* delivered = firstSpy->others.empty() ? second : first;
  ASSERT_LE(enemySpy->others.size(), 1u);
  if (!enemySpy->others.empty()) {
    EXPECT_EQ(enemySpy->others[0], delivered);
  }
}

TEST_F(TriggerFixture, ColliderSwitchedOffInAPhysicsStepTouchesNothingThatStep) {
  Collider* zone = Box({0, 0, 0}, {2, 2, 2}, 0, true);
  ContactSpy* spy = Spy(zone);
  Collider* body = Sphere({5, 0, 0}, 0.5f);
  world.AddComponent<SwitchOff>(body->Owner())->target = body;
  body->Owner().transform.SetPosition({0, 0, 0});
  Frames(3);
  EXPECT_TRUE(spy->others.empty());
}

TEST_F(TriggerFixture, RemovalAskedForDuringAContactWaitsForTheEndOfTheFrame) {
  Collider* bullet = Sphere({0, 0, 0}, 0.1f, 0, true);
  ContactSpy* bulletSpy = Spy(bullet);
  bulletSpy->destroySelfOnContact = true;
  ContactSpy* enemySpy = Spy(Capsule({0, 0, 0.5f}, 0.25f, 2));
  Ref<SceneObject> bulletObject(&bullet->Owner());
  auto* check = world.AddComponent<LateCheck>(*world.CreateObject("check"));
  check->watched = bulletObject;
  check->watchedSpy = bulletSpy;
  Move(bullet, {0, 0, 0.2f});
  Frames(1);
  EXPECT_EQ(check->contactsSeen, 1u);
  EXPECT_EQ(enemySpy->others.size(), 1u);  // both sides heard of it in that step
  EXPECT_TRUE(check->aliveAfterContact);
  EXPECT_EQ(bulletObject.Get(), nullptr);
  Frames(3);
  EXPECT_EQ(enemySpy->others.size(), 1u);
}

TEST_F(TriggerFixture, LayerPairsSwitchedOffDoNotTouch) {
  constexpr int kBullet = 8, kEnemy = 9;
  physics.SetLayerCollision(kBullet, kEnemy, false);
  ContactSpy* bullet = Spy(Sphere({0, 0, 0}, 0.2f, kBullet, true));
  Sphere({0.1f, 0, 0}, 0.2f, kEnemy);
  Sphere({-0.1f, 0, 0}, 0.2f, Layers::kDefault);
  Frames(2);
  ASSERT_EQ(bullet->others.size(), 1u);
  EXPECT_EQ(bullet->others[0]->Owner().Layer(), Layers::kDefault);
  EXPECT_FALSE(physics.GetLayerCollision(kEnemy, kBullet));
  EXPECT_TRUE(physics.GetLayerCollision(kBullet, kBullet));
}

TEST_F(TriggerFixture, LayerPairsByNameReportUnknownNames) {
  Layers names;
  names.SetName(8, "Bullet");
  names.SetName(9, "Enemy");
  LogCapture log;
  const LayerCollisionPair pairs[] = {{"Bullet", "Enemy", false}, {"Bullet", "Nowhere", false}, {"Enemy", "Enemy", false}};
  EXPECT_FALSE(physics.SetLayerCollisions(pairs, names, "config/physics.json"));
  EXPECT_FALSE(physics.GetLayerCollision(8, 9));
  EXPECT_FALSE(physics.GetLayerCollision(9, 9));
  EXPECT_TRUE(physics.GetLayerCollision(8, 8));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("physics: unknown layer \"Nowhere\""));
  EXPECT_TRUE(log.Contains("config/physics.json"));
  physics.SetLayerCollision(40, 1, false);
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(TriggerFixture, LayerChangedAtRunTimeIsSeenAtTheNextStep) {
  constexpr int kGhost = 12;
  physics.SetLayerCollision(kGhost, Layers::kDefault, false);
  Collider* body = Sphere({0, 0, 0}, 0.5f, kGhost);
  ContactSpy* spy = Spy(Box({0, 0, 0}, {2, 2, 2}, 0, true));
  Frames(2);
  EXPECT_TRUE(spy->others.empty());
  body->Owner().SetLayer(Layers::kDefault);
  Frames(2);
  EXPECT_EQ(spy->others.size(), 1u);
}

}  // namespace
}  // namespace tf::test

namespace tf {
namespace {

// The project's layer pairs: the squad's bullets never touch the squad or each other; a broken file
// changes nothing and names what is wrong.
TEST(PhysicsConfig, LayerPairsFromTheConfigFile) {
  // The project's names for the layers the file uses (assets/config/layers.json).
  Layers names;
  names.SetName(10, "Stickman");
  names.SetName(11, "Enemy");
  names.SetName(13, "Bullet");
  names.SetName(14, "KillZone");
  PhysicsWorld physics;
  ASSERT_TRUE(LoadPhysicsConfig(physics, names, "assets/config/physics.json"));
  const int bullet = names.IndexOf("Bullet"), stickman = names.IndexOf("Stickman"), enemy = names.IndexOf("Enemy");
  EXPECT_FALSE(physics.GetLayerCollision(bullet, stickman));
  EXPECT_FALSE(physics.GetLayerCollision(bullet, bullet));
  EXPECT_TRUE(physics.GetLayerCollision(bullet, enemy));

  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {R"({"ignoreCollisions": [["Bullet", "Nowhere"]]})", "physics.json:1: ignoreCollisions[0]: unknown layer \"Nowhere\""},
      {R"({"ignoreCollisions": [
             ["Bullet", "Enemy"],
             ["Bullet"]]})", "physics.json:3: ignoreCollisions[1]: expected two layer names"},
      {R"({"ignoreCollisions": [["Bullet", 3]]})", "physics.json:1: ignoreCollisions[0][1]: expected a string"},
      {R"({"ignore": []})", "physics.json:1: ignore: unknown field of PhysicsFile"},
      {R"({"ignore": []})", "physics.json:1: expected {\"ignoreCollisions\""},
      {R"({"ignoreCollisions": [],
           "extra": 1})", "physics.json:2: extra: unknown field of PhysicsFile"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    PhysicsWorld w;
    w.SetLayerCollision(enemy, enemy, false);
    EXPECT_FALSE(ParsePhysicsConfig(w, names, c.text, "physics.json")) << c.text;
    EXPECT_TRUE(log.Contains(std::string("content: ") + c.error)) << testing::PrintToString(log.Lines());
    EXPECT_FALSE(w.GetLayerCollision(enemy, enemy)) << "a broken file changes nothing";
  }
  // No file: every pair collides.
  PhysicsWorld none;
  EXPECT_TRUE(LoadPhysicsConfig(none, names, "tests/fixtures/content/no_such_physics.json"));
  EXPECT_TRUE(none.GetLayerCollision(bullet, stickman));
}

}  // namespace
}  // namespace tf
