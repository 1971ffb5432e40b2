// The grinder and the chest in a small world: health, opening, kill zones, the slide, the chest's
// shake and burst, and player bullets reaching both.
#include <gtest/gtest.h>

#include <cmath>

#include "game/obstacles/chest_controller.h"
#include "game/obstacles/rolling_grander.h"
#include "game/shooting/projectile.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_setup.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/memory_store_backend.h"
#include "platform/store/progress_store.h"
#include "platform/tween/tween_module.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/world_text.h"

namespace twofold {
namespace {

// Frame counts below turn into time at this rate: 6 frames are 0.1 s, 30 are half a second and 60
// are one second.
constexpr float kFrame = 1.0f / 60;

tf::AnimatorTransition On(const char* from, const char* to, const char* trigger) {
  tf::AnimatorTransition t;
  t.from = from;
  t.to = to;
  t.trigger = trigger;
  return t;
}

// A world with just the tween, animator and physics modules and a store kept in memory, so
// obstacles can be tested without the real scene. Members are destroyed in reverse order: the
// world and its components go first, while the store and its backend still exist.
struct ObstacleWorld : ::testing::Test {
  tf::MemoryStoreBackend backend;
  tf::ProgressStore store{backend};
  tf::World w;
  void SetUp() override {
    // The store has to be in place before an obstacle is built, because the grinder reads its
    // damage level from it during set-up.
    w.GetServices().store = &store;
    tf::InstallTweens(w);
    tf::InstallAnimators(w);
    tf::InstallPhysics(w);
  }
  void Step(int frames = 1, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) w.Frame(dt);
  }
  tf::Animator* MakeAnimator(tf::SceneObject& o, const char* openState, const char* trigger) {
    auto* a = w.AddComponent<tf::Animator>(o);
    a->states = {{"idle", 1, true, 1}, {openState, 0.5f, false, 1}};
    a->transitions = {On("idle", openState, trigger)};
    // Rebuild follows the two assignments so that it works on the finished states and transitions.
    a->Rebuild();
    return a;
  }
  tf::BoxCollider* KillZone(tf::SceneObject& parent, const char* name) {
    tf::SceneObject* o = w.CreateObject(name, &parent);
    auto* c = w.AddComponent<tf::BoxCollider>(*o);
    c->isTrigger = true;
    // The zone starts switched off, so finding it enabled later proves that the opening did it.
    c->SetEnabled(false);
    return c;
  }

  // A grinder with its health text, one to three kill zones and its animator.
  RollingGrander* Grinder(int multiplier, float speed, int zones = 3) {
    tf::SceneObject* g = w.CreateObject("Grinder");
    g->transform.SetPosition({1.5f, 0.4f, 20});
    auto* r = w.AddComponent<RollingGrander>(*g);
    // These fields are filled in after the component is added, and the health text is worked out
    // from them in the first frame. Tests therefore call Step once before they hit the grinder or
    // read its text.
    r->_multiplierHealth = multiplier;
    r->targetPosMoveSpeed = speed;
    tf::SceneObject* health = w.CreateObject("Health", g);
    r->_healthGo = tf::Ref<tf::SceneObject>(health);
    r->_healthTxt = tf::Ref<tf::WorldText>(w.AddComponent<tf::WorldText>(*health));
    r->_collider = tf::Ref<tf::BoxCollider>(KillZone(*g, "Zone A"));
    // With fewer than three zones the remaining references stay empty, which the opening has to
    // cope with.
    if (zones > 1) r->_colliderTwo = tf::Ref<tf::BoxCollider>(KillZone(*g, "Zone B"));
    if (zones > 2) r->_colliderThree = tf::Ref<tf::BoxCollider>(KillZone(*g, "Zone C"));
    r->_animator = tf::Ref<tf::Animator>(MakeAnimator(*g, "open", "open"));
    return r;
  }
};

// ---- the grinder --------------------------------------------------------------------------------

TEST_F(ObstacleWorld, GrinderShowsDamageTimesMultiplierAndOpensOnItsMultiplierthHit) {
  struct Case {
    int damage, multiplier;
    std::vector<const char*> shown;  // after set-up and after each hit that holds
  };
  // Damage 3 with multiplier 4 starts at 12 and loses 3 a hit, so the fourth hit opens it. A
  // multiplier of 0 shows health 0, yet the grinder still stays closed until it is hit once.
  for (const Case& c : {Case{3, 4, {"12", "9", "6", "3"}}, Case{1, 1, {"1"}}, Case{2, 0, {"0"}}}) {
    store.Write("damage", c.damage);
    RollingGrander* g = Grinder(c.multiplier, 0);
    Step();
    // At least one hit is needed even when the multiplier is 0.
    const int hits = std::max(1, c.multiplier);
    for (int h = 0; h < hits; ++h) {
      // Text, kill zone and health display are checked before the hit, so the last pass also
      // proves that the grinder is still closed one hit before it opens.
      EXPECT_EQ(g->_healthTxt->text, c.shown[static_cast<std::size_t>(h)]) << c.damage << "x" << c.multiplier;
      EXPECT_FALSE(g->_collider->Enabled());
      EXPECT_TRUE(g->_healthGo->ActiveInHierarchy());
      g->GetHit();
    }
    EXPECT_TRUE(g->IsOpen());
    EXPECT_FALSE(g->_healthTxt->Enabled());
    EXPECT_FALSE(g->_healthGo->ActiveSelf());
    // The grinder is cleared away, with a frame in between, before the next case builds its own.
    w.Destroy(&g->Owner());
    Step();
  }
}

TEST_F(ObstacleWorld, OpeningSwitchesOnEveryKillZoneAndPlaysTheOpenState) {
  store.Write("damage", 1);
  for (int zones : {1, 3}) {
    RollingGrander* g = Grinder(1, 0, zones);
    Step();
    g->GetHit();
    // Checked before a frame runs: the kill zones must be on as soon as GetHit returns, while the
    // animator reaches its state in the frame after.
    EXPECT_TRUE(g->_collider->Enabled());
    if (zones == 3) {
      EXPECT_TRUE(g->_colliderTwo->Enabled());
      EXPECT_TRUE(g->_colliderThree->Enabled());
    }
    Step();
    EXPECT_TRUE(g->_animator->IsInState("open"));
    w.Destroy(&g->Owner());
    Step();
  }
}

TEST_F(ObstacleWorld, GrinderKeepsTheDamageLevelItReadAtSetUp) {
  store.Write("damage", 1);
  RollingGrander* g = Grinder(3, 0);
  Step();
  store.Write("damage", 5);  // an upgrade bought in the same scene
  g->GetHit();
  g->GetHit();
  // Health was set to 3 with a damage level of 1, so two hits leave 1. Had the grinder used the
  // new level of 5, the first hit would already have opened it.
  EXPECT_EQ(g->_healthTxt->text, "1");
  EXPECT_FALSE(g->IsOpen());
  g->GetHit();
  EXPECT_TRUE(g->IsOpen());
}

TEST_F(ObstacleWorld, SlideCrossesTheRoadAtItsSpeedAndEndsOnTheTarget) {
  store.Write("damage", 1);
  RollingGrander* g = Grinder(1, 2);
  Step();
  const tf::Vec3 start = g->GetTransform().Position();
  g->GetHit();
  Step();  // the waited frame: the target is chosen and the first step taken
  const tf::Vec3 target = g->targetPosition;
  // The target lies across the road, between -3 and 3 in x; height and depth stay those of the
  // start.
  EXPECT_GE(target.x, -3.0f);
  EXPECT_LE(target.x, 3.0f);
  EXPECT_FLOAT_EQ(target.y, start.y);
  EXPECT_FLOAT_EQ(target.z, start.z);
  const float distance = std::abs(target.x - start.x);
  // This is the number of steps of 2/60 needed to cover the distance. From 1.5 to -1.49 the way is
  // 2.99, about 89.7 steps, so 90 frames.
  const int frames = static_cast<int>(std::ceil(distance / (2 * kFrame)));
  // One step was taken above, so the slide is now one step short of the end: in the example 89
  // steps cover 2.967 and 0.023 is left. The two frames further down finish it.
  Step(frames - 2);
  EXPECT_GT(glm::distance(g->GetTransform().Position(), target), 0.01f) << "arrived too early";
  EXPECT_FLOAT_EQ(g->GetTransform().Position().y, start.y);
  Step(2);
  // The slide stops once within 0.01 of the target, landing on it when the last step reaches it.
  EXPECT_LE(glm::distance(g->GetTransform().Position(), target), 0.01f);
  const tf::Vec3 rest = g->GetTransform().Position();
  Step(30);
  // The position must match exactly, which shows that the slide has ended and no longer nudges the
  // grinder.
  EXPECT_EQ(g->GetTransform().Position(), rest);
}

TEST_F(ObstacleWorld, ASlideSpeedOfZeroOrBelowOpensInPlace) {
  store.Write("damage", 1);
  // Neither speed could ever bring the grinder to a target elsewhere on the road, so a slide that
  // started anyway would never finish.
  for (float speed : {0.0f, -2.0f}) {
    RollingGrander* g = Grinder(1, speed);
    Step();
    const tf::Vec3 start = g->GetTransform().Position();
    g->GetHit();
    // Two seconds are ample for a slide to show itself if one had started.
    Step(120);
    EXPECT_TRUE(g->IsOpen());
    EXPECT_EQ(g->GetTransform().Position(), start) << speed;
    w.Destroy(&g->Owner());
    Step();
  }
}

TEST_F(ObstacleWorld, HitsAfterTheGrinderOpenedStartNoSecondSlide) {
  store.Write("damage", 1);
  RollingGrander* g = Grinder(1, 1);
  Step();
  g->GetHit();
  Step(2);
  const tf::Vec3 target = g->targetPosition;
  g->GetHit();  // late hits, as more bullets arrive
  g->GetHit();
  // Health stops at 0 and does not run below it with late hits.
  EXPECT_EQ(g->_health, 0);
  Step(2);
  // The target is chosen when a slide starts, so a changed target would give away a second slide.
  EXPECT_EQ(g->targetPosition, target);
  // The longest way is 4.5 units, from 1.5 to -3, which takes 4.5 s at speed 1; seven seconds
  // cover it with room to spare.
  Step(60 * 7);
  EXPECT_LE(glm::distance(g->GetTransform().Position(), target), 0.01f);
  const tf::Vec3 rest = g->GetTransform().Position();
  Step(30);
  EXPECT_EQ(g->GetTransform().Position(), rest);
}

// ---- the chest ----------------------------------------------------------------------------------

struct ChestWorld : ObstacleWorld {
  ChestController* chest = nullptr;
  tf::SceneObject* box = nullptr;
  // Plain pointers to the coin bodies, which MakeChest appends to. A test that destroys the chest
  // and builds another must clear the list, or it would keep pointers to destroyed bodies.
  std::vector<tf::Rigidbody*> coins;
  tf::BoxCollider* boxPart0 = nullptr;
  tf::BoxCollider* boxPart3 = nullptr;

  // Builds a chest with the given number of hits and runs one frame, so its health text is set
  // when the test goes on.
  void MakeChest(int health) {
    tf::SceneObject* c = w.CreateObject("Chest");
    c->transform.SetPosition({0, 0, 10});
    chest = w.AddComponent<ChestController>(*c);
    chest->_health = health;
    auto* shell = w.AddComponent<tf::BoxCollider>(*c);
    shell->size = {1.5f, 1.1f, 1.1f};
    // With a height of 1.1 and its centre at 0.55, the shell reaches from the chest's origin up to
    // 1.1.
    shell->center = {0, 0.55f, 0};
    chest->_collider = tf::Ref<tf::BoxCollider>(shell);
    chest->_animator = tf::Ref<tf::Animator>(MakeAnimator(*c, "open", "openChest"));
    chest->_healthChest = tf::Ref<tf::WorldText>(w.AddComponent<tf::WorldText>(*w.CreateObject("Health", c)));
    box = w.CreateObject("Safe Box", c);
    // The rest scale differs from 1, so a shake that returns to a scale of 1 instead of the box's
    // own is noticed.
    box->transform.SetLocalScale(tf::Vec3(0.5f));
    chest->_safeboxGo = tf::Ref<tf::SceneObject>(box);
    for (int k = 0; k < 4; ++k) {
      tf::SceneObject* part = w.CreateObject("Part", box);
      tf::SceneObject* inner = w.CreateObject("Inner", part);
      // The collider sits one level below the part, so the chest has to reach it through the
      // part's child. The first and last of the four are kept for checking that both ends were
      // handled.
      auto* col = w.AddComponent<tf::BoxCollider>(*inner);
      if (k == 0) boxPart0 = col;
      if (k == 3) boxPart3 = col;
    }
    tf::SceneObject* money = w.CreateObject("Money", c);
    chest->money = tf::Ref<tf::SceneObject>(money);
    for (int k = 0; k < 4; ++k) {
      tf::SceneObject* piece = w.CreateObject("Coin", money);
      // The coins stand in a row at x -0.3, -0.1, 0.1 and 0.3, half a unit up.
      piece->transform.SetLocalPosition({-0.3f + 0.2f * static_cast<float>(k), 0.5f, 0});
      w.AddComponent<tf::BoxCollider>(*piece)->size = tf::Vec3(0.15f);
      auto* body = w.AddComponent<tf::Rigidbody>(*piece);
      // Kinematic bodies ignore gravity and forces, so the coins hold their places until the chest
      // releases them.
      body->isKinematic = true;
      coins.push_back(body);
    }
    tf::SceneObject* boom = w.CreateObject("Boom Point", c);
    // The boom point lies below the row of coins and in its middle, so the push away from it goes
    // upwards and to both sides.
    boom->transform.SetLocalPosition({0, 0.2f, 0});
    chest->boomPoint = tf::Ref<tf::SceneObject>(boom);
    Step();
  }
};

TEST_F(ChestWorld, CountsHitsWhateverTheDamageLevelAndOpensOnTheLast) {
  // Three hits are needed at damage 1 and at damage 4 alike: the chest counts hits, while the
  // grinder subtracts damage.
  for (int damage : {1, 4}) {
    store.Write("damage", damage);
    MakeChest(3);
    EXPECT_EQ(chest->_healthChest->text, "3");
    chest->PlayCoinPs();
    EXPECT_EQ(chest->_healthChest->text, "2");
    EXPECT_TRUE(tf::Tweens(w).IsTweening(*box));
    // Half a second lets the 0.3 s shake end. Without this wait, the check after the opening hit
    // could find the earlier shake still running.
    Step(30);
    chest->PlayCoinPs();
    EXPECT_EQ(chest->_healthChest->text, "1");
    EXPECT_FALSE(chest->IsOpen());
    Step(30);
    chest->PlayCoinPs();
    EXPECT_TRUE(chest->IsOpen());
    EXPECT_FALSE(chest->_healthChest->Enabled());
    EXPECT_FALSE(tf::Tweens(w).IsTweening(*box)) << "no shake on the opening hit";
    Step();
    EXPECT_TRUE(chest->_animator->IsInState("open"));
    w.Destroy(&chest->Owner());
    coins.clear();
    Step();
  }
}

TEST_F(ChestWorld, ASecondHitDuringAShakeEndsBackAtTheRestScale) {
  MakeChest(5);
  chest->PlayCoinPs();
  Step(6);  // 0.1 s into the first 0.3 s shake
  chest->PlayCoinPs();
  Step(6);  // the first shake would have ended here
  EXPECT_TRUE(tf::Tweens(w).IsTweening(*box)) << "the second shake still runs";
  Step(30);
  EXPECT_FALSE(tf::Tweens(w).IsTweening(*box));
  // A second shake that took the momentary scale as its rest scale would end somewhere other than
  // 0.5.
  EXPECT_EQ(box->transform.LocalScale(), tf::Vec3(0.5f));
  chest->PlayCoinPs();  // and a third still shakes from rest
  Step(3);
  EXPECT_NE(box->transform.LocalScale(), tf::Vec3(0.5f));
  Step(30);
  EXPECT_EQ(box->transform.LocalScale(), tf::Vec3(0.5f));
}

TEST_F(ChestWorld, OpeningDuringAShakeLeavesTheSafeBoxAtItsOpenedScale) {
  MakeChest(2);
  chest->PlayCoinPs();
  // Five frames are about 0.08 s, so the opening hit lands in the middle of the shake.
  Step(5);
  chest->PlayCoinPs();
  Step(40);
  // The shake that was running must not write its rest scale of 0.5 back over the opened scale
  // after the box has opened.
  EXPECT_EQ(box->transform.LocalScale(), tf::Vec3(ChestController::kOpenedSafeboxScale));
}

TEST_F(ChestWorld, CoinPiecesBurstAwayFromTheBoomPointAndTheSafeBoxLosesItsColliders) {
  MakeChest(1);
  std::vector<tf::Vec3> before;
  for (auto* b : coins) before.push_back(b->GetTransform().Position());
  chest->PlayCoinPs();
  Step(6);  // 0.1 s: still stacked
  for (auto* b : coins) EXPECT_TRUE(b->isKinematic);
  Step(12);  // past 0.2 s
  for (auto* b : coins) EXPECT_FALSE(b->isKinematic);
  Step(6);
  const tf::Vec3 boom = chest->boomPoint->transform.Position();
  for (std::size_t i = 0; i < coins.size(); ++i) {
    const tf::Vec3 now = coins[i]->GetTransform().Position();
    // Each coin has to gain distance from the boom point itself. The outer coins start about 0.42
    // away, so they must be more than 0.52 away by now.
    EXPECT_GT(glm::distance(now, boom), glm::distance(before[i], boom) + 0.1f) << "coin " << i;
  }
  // About 0.4 s after the opening hit the box still has its colliders; the 60 frames below bring
  // the time to 1.4 s, past the moment they are switched off.
  EXPECT_TRUE(boxPart0->Enabled());
  Step(60);  // past 1.2 s after the opening hit
  EXPECT_FALSE(boxPart0->Enabled());
  EXPECT_FALSE(boxPart3->Enabled());
}

// ---- bullets reach the grinder and the chest ----------------------------------------------------

TEST_F(ChestWorld, PlayerBulletsHandTheirHitsToTheGrinderAndTheChest) {
  store.Write("damage", 1);
  MakeChest(3);
  // The grinder stands at x 1.5 and z 20, the chest at x 0 and z 10, so neither is in the path of
  // the bullet meant for the other.
  RollingGrander* g = Grinder(2, 0);
  tf::SceneObject* body = w.CreateObject("Grinder Body", &g->Owner());
  // The bullet meets this child and not the grinder's own object; the tag is what leads it on to
  // the RollingGrander on the parent.
  body->SetTag("rollingGrinder");
  w.AddComponent<tf::BoxCollider>(*body)->size = {2, 2, 0.2f};
  chest->Owner().SetTag("chest");
  Step();
  tf::SceneObject* bulletTemplate = w.MakeTemplate("bullet");
  w.AddComponent<Projectile>(*bulletTemplate)->velocity = 50;
  auto fireAt = [&](const tf::Vec3& at) {
    // The bullet starts 3 units short of its target. At 50 units a second, four frames carry it
    // about 3.3 units. One frame is 0.83 units, far more than the grinder body's thickness of 0.2,
    // so a check of the end positions alone could miss the body.
    w.Clone(*bulletTemplate, at - tf::Vec3(0, 0, 3), tf::Quat(1, 0, 0, 0));
    Step(4);
  };
  fireAt(chest->GetTransform().Position() + tf::Vec3(0, 0.9f, 0));  // above the safe box's own colliders
  EXPECT_EQ(chest->_health, 2);
  fireAt(body->transform.Position());
  // Damage 1 and multiplier 2 give a health of 2, so one bullet leaves 1 and the grinder stays
  // closed.
  EXPECT_EQ(g->_health, 1);
}

}  // namespace
}  // namespace twofold
