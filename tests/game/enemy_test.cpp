// Enemies on the real main scene: the release, running and homing, hits and head shots, kill zones
// and obstacles, the hit-reaction hold, the victory trigger, and a loss that ends the level once.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_creator.h"
#include "game/squad/stickman_shooter.h"
#include "platform/anim/animator.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/services/haptics.h"
#include "platform/tween/path_animation.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/null_audio_device.h"
#include "platform/fx/particle_effect.h"
#include "platform/ui/world_text.h"
#include "tests/game/enemy_looks_probe.h"
#include "tests/game/game_fixture.h"

namespace twofold {
namespace {

class EnemyScene : public test::MainSceneTest {
 protected:
  void LoadLevel(int level, std::vector<std::pair<std::string, int>> stored = {}) {
    stored.emplace_back("level", level);
    Load(stored);
    Step(1);
    tf::SceneObject* o = W().FindWithTag("enemyCreator");
    ASSERT_NE(o, nullptr);
    spawner_ = o->GetComponent<EnemyCreator>();
    ASSERT_NE(spawner_, nullptr);
  }
  EnemyCreator& Spawner() { return *spawner_; }
  // The leader's gun fires nothing: its bullets would take enemies out of the count.
  void SilenceSquad() { Gc()._stickman->GetComponentInChildren<StickmanShooter>()->bullet = {}; }
  tf::SceneObject& SpawnerObject() { return spawner_->Owner(); }
  // One enemy from the real template, facing down the road, set up by the next frame.
  EnemyController* Spawn(const tf::Vec3& at, int health = 9, float speed = 3) {
    tf::SceneObject* tmpl = spawner_->enemy.Get();
    auto* t = tmpl->GetComponent<EnemyController>();
    t->health = health;
    t->_moveSpeed = speed;
    tf::SceneObject* e = W().Clone(*tmpl, at, glm::angleAxis(glm::pi<float>(), tf::kUp), &SpawnerObject());
    Step(1);
    return e->GetComponent<EnemyController>();
  }
  tf::Vec3 Leader() { return Gc()._stickman->transform.Position(); }
  // An object with a box collider on a layer, standing on the road.
  tf::BoxCollider* Block(const char* layer, const tf::Vec3& at) {
    tf::SceneObject* o = W().CreateObject("block");
    o->SetLayer(W().GetLayers().IndexOf(layer));
    o->transform.SetPosition(at);
    auto* box = W().AddComponent<tf::BoxCollider>(*o);
    box->size = {5, 2, 0.4f};
    box->center = {0, 1, 0};
    return box;
  }
  std::string State(EnemyController& e) { return e._animator->CurrentStateName(); }

  EnemyCreator* spawner_ = nullptr;
};

// ---- the release ---------------------------------------------------------------------------------

TEST_F(EnemyScene, Level1ReleasesFortyFiveAtAStedyPaceWithTheirHealthAndSpeeds) {
  LoadLevel(1);
  SilenceSquad();
  EXPECT_EQ(Gc().totalEnemyNumber, 45);
  EXPECT_EQ(Spawner().enemyNumber, 45);
  EXPECT_EQ(Spawner().enemyHealth, 9);
  Gc().canEnemyRun = false;  // held where they appear, so none reaches the squad and ends the level
  Gc().StartGame();
  // The opening; its end starts the run and, in the same frame, the first release.
  for (int f = 0; f < 200 && Spawner().Released() == 0; ++f) Step(1);
  ASSERT_EQ(Spawner().Released(), 1);
  EXPECT_TRUE(Gc().SquadPath()->IsPlaying());
  tf::PathAnimation* path = Gc().SquadPath();
  const float wait = (path->Duration() - 1) / 45;
  const float squadSpeed = path->Length() / (path->Duration() - 1);
  // Enemy i leaves after i waits; a wait ends in the first frame by which it has fully passed.
  const int framesPerWait = static_cast<int>(std::ceil(wait / test::kDt - 1e-4f));
  std::vector<EnemyController*> enemies;
  std::set<const tf::SceneObject*> seen;
  auto collect = [&] {
    for (std::size_t i = 0; i < SpawnerObject().ChildCount(); ++i) {
      tf::SceneObject* c = SpawnerObject().Child(i);
      if (seen.insert(c).second) enemies.push_back(c->GetComponent<EnemyController>());
    }
  };
  int released = Spawner().Released();
  collect();
  for (int k = 1; k < 45; ++k) {
    Step(framesPerWait - 1);
    EXPECT_EQ(Spawner().Released(), k) << "one frame before enemy " << k;
    Step(1);
    released = Spawner().Released();
    EXPECT_EQ(released, k + 1) << "enemy " << k;
    collect();
  }
  StepSeconds(3);
  EXPECT_EQ(Spawner().Released(), 45);
  EXPECT_EQ(released, 45);
  ASSERT_EQ(enemies.size(), 45u);
  for (int i = 0; i < 45; ++i) {
    EnemyController* e = enemies[static_cast<std::size_t>(i)];
    if (i <= 15)
      EXPECT_EQ(e->maxHealth, 9) << "enemy " << i;
    else
      EXPECT_TRUE(e->maxHealth >= 13 && e->maxHealth <= 17) << "enemy " << i << " health " << e->maxHealth;
    const float bonus = e->_moveSpeed - (squadSpeed + 0.004f * static_cast<float>(i));
    EXPECT_TRUE(bonus >= 0.4f - 1e-4f && bonus <= 1.1f + 1e-4f) << "enemy " << i << " bonus " << bonus;
  }
  // From the spawner's depth, across the road, facing the squad.
  EXPECT_NEAR(enemies[0]->GetTransform().Forward().z, -1, 1e-4f);
  for (EnemyController* e : enemies) EXPECT_LE(std::abs(e->GetTransform().Position().x), 2.7f + 1e-4f);
}

TEST_F(EnemyScene, Level12EnemiesAfterTheFirstThirdDrawFifteenToTwentyNineMore) {
  LoadLevel(12);
  EXPECT_EQ(Gc().totalEnemyNumber, 102);
  Gc().canEnemyRun = false;
  Gc().StartGame();
  StepSeconds(30);
  std::set<int> healths;
  int base = 0;
  for (std::size_t i = 0; i < SpawnerObject().ChildCount(); ++i) {
    const int h = SpawnerObject().Child(i)->GetComponent<EnemyController>()->health;
    if (h == 30) ++base;
    else healths.insert(h);
  }
  EXPECT_GE(base, 1);
  ASSERT_FALSE(healths.empty());
  EXPECT_GE(*healths.begin(), 45);
  EXPECT_LE(*healths.rbegin(), 59);
}

TEST_F(EnemyScene, AnEndedLevelStopsNewEnemiesButTheReleaseRunsOutItsWaits) {
  LoadLevel(1);
  SilenceSquad();
  Gc().canEnemyRun = false;  // standing enemies meet no block, so none dies and the count stays whole
  Gc().StartGame();
  StepSeconds(4);
  Gc().GameOver();
  const int released = Spawner().Released();
  StepSeconds(10);
  EXPECT_EQ(Spawner().Released(), released);
  EXPECT_EQ(Gc().totalEnemyNumber, 45);  // not corrected for the enemies never made
}

TEST_F(EnemyScene, APathOfOneSecondOrLessIsRefusedWithOneLine) {
  LoadLevel(1);
  tf::LogCapture log;
  for (float d : {1.0f, 0.5f}) Spawner().StartClass(96, d);
  StepSeconds(2);
  EXPECT_EQ(Spawner().Released(), 0);
  EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                          [](const std::string& l) { return l.find("EnemyCreator") != std::string::npos; }),
            2);
}

// ---- running -----------------------------------------------------------------------------------

TEST_F(EnemyScene, RunsStraightAtFullSpeedUntilStrictlyInsideTheHomingDistance) {
  LoadLevel(1);
  const float dt = W().GetTime().fixedDeltaTime;
  struct Case {
    float distance;
    bool homes;
  };
  for (const Case c : {Case{6.25f, false}, Case{6.24f, true}}) {
    // Straight ahead of the leader: the two differ in speed (full, or half while homing).
    const tf::Vec3 at = Leader() + tf::Vec3(0, 0, c.distance);
    EnemyController* e = Spawn(at, 9, 4);
    e->GetTransform().SetPosition(at);
    e->OnPhysicsStep();
    const tf::Vec3 moved = e->GetTransform().Position() - at;
    EXPECT_NEAR(moved.z, c.homes ? -4 * 0.5f * dt : -4 * dt, 1e-5f) << c.distance;
    EXPECT_NEAR(moved.x, 0, 1e-6f) << c.distance;
    W().Destroy(&e->Owner());
    Step(1);
  }
}

TEST_F(EnemyScene, AHomingEnemyTurnsToTheLeaderAndLandsOnItWhenNearerThanAStep) {
  LoadLevel(1);
  const tf::Vec3 at = Leader() + tf::Vec3(3, 0, 4);
  EnemyController* e = Spawn(at, 9, 4);
  e->GetTransform().SetPosition(at);
  e->OnPhysicsStep();
  EXPECT_NEAR(glm::dot(e->GetTransform().Forward(), glm::normalize(tf::Vec3(-3, 0, -4))), 1, 1e-4f);
  const tf::Vec3 near = Leader() + tf::Vec3(0, 0, 0.01f);
  e->GetTransform().SetPosition(near);
  e->OnPhysicsStep();
  EXPECT_NEAR(glm::distance(e->GetTransform().Position(), Leader()), 0, 1e-5f);
}

TEST_F(EnemyScene, AnEnemyReachingTheSquadEndsTheLevelAsALossOnce) {
  LoadLevel(1);
  Gc().StartGame();
  StepSeconds(1.5);
  ASSERT_TRUE(Gc().isGaming);
  const int reward = Gc().coinAmountCollect;
  tf::LogCapture log;
  // Enemies pour down the road toward the squad, which fires nothing of its own yet.
  int frames = 0;
  while (!Gc().LevelEnded() && frames < 60 * 40) {
    Step(1);
    ++frames;
  }
  ASSERT_TRUE(Gc().LevelEnded());
  EXPECT_TRUE(log.Contains("adama geldi."));
  EXPECT_FALSE(Gc().isGaming);
  EXPECT_EQ(Gc().coinAmountCollect, reward / 2);
  EXPECT_TRUE(Gc()._gameWinPanel->ActiveSelf());
  EXPECT_TRUE(Gc()._gameWinPanel->Child(1)->ActiveSelf());
  // More enemies arrive; the level stays lost with the reward halved once.
  StepSeconds(8);
  EXPECT_EQ(Gc().coinAmountCollect, reward / 2);
  EXPECT_EQ(Store().Read("level"), 1);
  // The one that touched stopped where it was.
  int halted = 0;
  for (std::size_t i = 0; i < SpawnerObject().ChildCount(); ++i)
    halted += !SpawnerObject().Child(i)->GetComponent<EnemyController>()->isMove;
  EXPECT_GE(halted, 1);
}

// ---- hits --------------------------------------------------------------------------------------

TEST_F(EnemyScene, GunHitsDealTheStoredDamageFlashAndHoldTheEnemyThenTheNinthKills) {
  LoadLevel(1, {{"damage", 1}, {"killerMission", 0}});
  EnemyController* e = Spawn({0, 0, 60});
  const tf::Color start = e->enemyRedColor;
  for (int hit = 1; hit <= 8; ++hit) {
    e->GetHit(50, true);  // the projectile's own value is replaced by the damage level
    EXPECT_EQ(e->health, 9 - hit);
    EXPECT_TRUE(e->isAlive);
  }
  Step(1);  // the animator takes the hit reaction
  EXPECT_EQ(State(*e), "hit");
  EXPECT_TRUE(e->getHitStopRunning);
  const tf::Vec3 held = e->GetTransform().Position();
  Step(3);
  EXPECT_EQ(e->GetTransform().Position(), held);
  StepSeconds(0.6);  // the reaction has an exit back to the run
  EXPECT_EQ(State(*e), "run");
  EXPECT_FALSE(e->getHitStopRunning);
  EXPECT_LT(e->GetTransform().Position().z, held.z);
  // One health left of nine: close to the dead colour.
  const tf::Color tint = test::BodyColor(*e);
  EXPECT_NEAR(tint.r, start.r + (e->deadColor.r - start.r) * (8.0f / 9), 1e-4f);
  const int alive = Gc().totalEnemyNumber;
  e->GetHit(1, true);
  EXPECT_FALSE(e->isAlive);
  EXPECT_EQ(Gc().totalEnemyNumber, alive - 1);
  EXPECT_EQ(Store().Read("killerMission"), 1);
  EXPECT_EQ(e->Owner().Parent(), nullptr) << "left the spawner";
  EXPECT_FALSE(e->_collider->Enabled());
  e->GetHit(1, true);  // a bullet already on its way
  EXPECT_EQ(Gc().totalEnemyNumber, alive - 1);
  EXPECT_EQ(Store().Read("killerMission"), 1);
  tf::Ref<tf::SceneObject> body(&e->Owner());
  StepSeconds(1.9);
  EXPECT_TRUE(body.Get());
  StepSeconds(0.2);
  EXPECT_FALSE(body.Get());
}

TEST_F(EnemyScene, StickmanBulletsOnlyTintASurvivorAndTheirKillsCountNoMission) {
  LoadLevel(1, {{"killerMission", 0}});
  EnemyController* e = Spawn({0, 0, 60}, 4);
  e->GetHit(2, false);
  Step(1);
  EXPECT_EQ(e->health, 2);
  EXPECT_EQ(State(*e), "run");
  EXPECT_FALSE(e->getHitStopRunning);
  const tf::Color tint = test::BodyColor(*e);
  EXPECT_NEAR(tint.g, (e->enemyRedColor.g + e->deadColor.g) / 2, 1e-4f);
  e->GetHit(2, false);  // exactly 0 kills
  EXPECT_FALSE(e->isAlive);
  EXPECT_EQ(Store().Read("killerMission"), 0);
}

TEST_F(EnemyScene, AHeadShotKillsAtFullHealthCountsOnceAndStaysUnderTheSpawner) {
  LoadLevel(1, {{"shooterMission", 3}, {"killerMission", 0}, {"vibration", 0}});
  EnemyController* e = Spawn({0, 0, 60}, 30);
  auto* haptics = static_cast<tf::NullHaptics*>(W().GetServices().haptics);
  const int heavy = haptics->Count(tf::HapticStrength::Heavy);
  const int alive = Gc().totalEnemyNumber;
  e->GetHeadShot();
  e->GetHeadShot();
  e->GetHit(1, true);
  EXPECT_FALSE(e->isAlive);
  EXPECT_FALSE(e->isMove);
  EXPECT_EQ(Gc().totalEnemyNumber, alive - 1);
  EXPECT_EQ(Store().Read("shooterMission"), 4);
  EXPECT_EQ(Store().Read("killerMission"), 0);
  EXPECT_EQ(haptics->Count(tf::HapticStrength::Heavy), heavy);  // the player switched vibration off
  EXPECT_EQ(test::BodySharedMaterial(*e), e->_deathMaterial.Get());
  Step(1);
  EXPECT_EQ(State(*e), "headShot");
  EXPECT_EQ(e->Owner().Parent(), &SpawnerObject());
  tf::Ref<tf::SceneObject> body(&e->Owner());
  StepSeconds(2.1);
  EXPECT_FALSE(body.Get());
}

// ---- what a hit and a kill show --------------------------------------------------------------------

// The clip names each death route sounds, as the real template sets them.
std::string LastClip(tf::World& w) {
  const tf::AudioPlay& p = static_cast<tf::NullAudioDevice*>(w.GetServices().audio)->Last();
  return p.clip ? p.clip->name : "";
}

TEST_F(EnemyScene, AGunHitFlashesTheBodyAndEveryWoundShowsTheHealthLeftOverIt) {
  LoadLevel(1, {{"damage", 2}});
  EnemyController* e = Spawn({0, 0, 60}, 8);
  tf::WorldText* bar = e->_healthBar.Get();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->bar);
  EXPECT_FALSE(bar->IsActiveAndEnabled()) << "unhurt: no bar";

  e->GetHit(1, true);  // 2 of 8
  EXPECT_EQ(test::BodyColor(*e), e->hitFlashColor);
  EXPECT_TRUE(bar->IsActiveAndEnabled());
  EXPECT_FLOAT_EQ(bar->barFill, 6.0f / 8);
  const tf::Color tint = EnemyController::TintFor(6, 8, e->enemyRedColor, e->deadColor);
  StepSeconds(EnemyController::kHitFlashSeconds * 0.5f);
  e->GetHit(1, true);  // a second flash before the first is over: the body stays lit until it ends
  StepSeconds(EnemyController::kHitFlashSeconds * 0.75f);
  EXPECT_EQ(test::BodyColor(*e), e->hitFlashColor);
  StepSeconds(EnemyController::kHitFlashSeconds);
  EXPECT_EQ(test::BodyColor(*e), EnemyController::TintFor(4, 8, e->enemyRedColor, e->deadColor));
  EXPECT_NE(test::BodyColor(*e), tint);
  EXPECT_FLOAT_EQ(bar->barFill, 4.0f / 8);

  // A squad bullet wounds without a flash, and the bar follows.
  e->GetHit(3, false);
  EXPECT_EQ(test::BodyColor(*e), EnemyController::TintFor(1, 8, e->enemyRedColor, e->deadColor));
  EXPECT_FLOAT_EQ(bar->barFill, 1.0f / 8);
  e->GetHit(1, true);  // the kill: an effect and its sound, like a head shot; the bar goes
  EXPECT_FALSE(e->isAlive);
  EXPECT_FALSE(bar->IsActiveAndEnabled());
  EXPECT_TRUE(e->_killPs->IsPlaying());
  EXPECT_EQ(LastClip(W()), "enemyDown");
  StepSeconds(EnemyController::kHitFlashSeconds * 2);
  EXPECT_EQ(test::BodySharedMaterial(*e), e->_deathMaterial.Get()) << "no flash left over a dead body";
  const tf::Color dead = test::BodyColor(*e);
  EXPECT_NEAR(glm::distance(glm::vec4(dead.r, dead.g, dead.b, dead.a),
                            glm::vec4(e->deadColor.r, e->deadColor.g, e->deadColor.b, e->deadColor.a)),
              0, 1e-5f);
}

TEST_F(EnemyScene, EveryDeathRouteSoundsAndTakesTheBarAway) {
  LoadLevel(1);
  struct Case {
    const char* route;
    const char* clip;
  } cases[] = {{"head shot", "headShot"}, {"health", "enemyDown"}, {"obstacle", "explosion"}};
  float x = -2;
  for (const Case& c : cases) {
    EnemyController* e = Spawn({x += 1.5f, 0, 60}, 5);
    e->GetHit(1, false);
    ASSERT_TRUE(e->_healthBar->IsActiveAndEnabled()) << c.route;
    if (std::string(c.route) == "head shot") {
      e->GetHeadShot();
      EXPECT_TRUE(e->_headShotPs->IsPlaying());
    } else if (std::string(c.route) == "health") {
      e->GetHit(4, false);
      EXPECT_TRUE(e->_killPs->IsPlaying());
    } else {
      Block("Obstacle", e->GetTransform().Position());
      Step(2);
      EXPECT_TRUE(e->_explodePs->IsPlaying());
    }
    EXPECT_FALSE(e->isAlive) << c.route;
    EXPECT_EQ(LastClip(W()), c.clip) << c.route;
    EXPECT_FALSE(e->_healthBar->IsActiveAndEnabled()) << c.route;
  }
}

// ---- probes ------------------------------------------------------------------------------------

TEST_F(EnemyScene, AKillZoneKillsAsAHeadShotWhileOnAndLetsEnemiesPassOnceOff) {
  LoadLevel(1, {{"shooterMission", 0}});
  tf::BoxCollider* zone = Block("KillZone", {0, 0, 58});
  EnemyController* first = Spawn({0, 0, 60}, 9, 5);
  StepSeconds(1);
  EXPECT_FALSE(first->isAlive);
  EXPECT_EQ(Store().Read("shooterMission"), 1);
  EXPECT_EQ(first->Owner().Parent(), &SpawnerObject());
  zone->SetEnabled(false);  // 0.2 s after the barrel opened
  EnemyController* later = Spawn({0, 0, 60}, 9, 5);
  StepSeconds(1);
  EXPECT_TRUE(later->isAlive);
  EXPECT_LT(later->GetTransform().Position().z, 56);
}

TEST_F(EnemyScene, AnObstacleBlowsTheEnemyUpAndWinsOverAKillZoneInTheSameStep) {
  LoadLevel(1, {{"shooterMission", 0}});
  Block("KillZone", {0, 0, 58});
  Block("Obstacle", {0, 0, 58});
  EnemyController* e = Spawn({0, 0, 60}, 9, 5);
  const int alive = Gc().totalEnemyNumber;
  StepSeconds(1);
  EXPECT_FALSE(e->isAlive);
  EXPECT_EQ(Gc().totalEnemyNumber, alive - 1);
  EXPECT_EQ(Store().Read("shooterMission"), 0);
  EXPECT_FALSE(test::BodyShown(*e));
  EXPECT_FALSE(e->_collider->Enabled());
  EXPECT_EQ(e->Owner().Parent(), &SpawnerObject()) << "hidden in place, not removed";
  StepSeconds(3);
  EXPECT_EQ(e->Owner().Parent(), &SpawnerObject());
}

TEST_F(EnemyScene, WhileTheSquadIsBlownUpEveryEnemyCelebratesWithoutRestartingIt) {
  LoadLevel(1);
  EnemyController* runner = Spawn({1, 0, 60});
  EnemyController* dead = Spawn({-1, 0, 60});
  dead->GetHit(100, false);
  Gc().isStickmanExplode = true;
  Step(2);
  EXPECT_EQ(State(*runner), "victory");
  const float t0 = runner->_animator->StateTime();
  StepSeconds(0.5);
  EXPECT_GT(runner->_animator->StateTime(), t0 + 0.4f) << "set every step, entered once";
  EXPECT_EQ(State(*dead), "death");
  Gc().isStickmanExplode = false;
  Gc().canEnemyRun = false;
  EnemyController* held = Spawn({0, 0, 60});
  const tf::Vec3 at = held->GetTransform().Position();
  StepSeconds(0.5);
  EXPECT_EQ(State(*held), "idle");
  EXPECT_EQ(held->GetTransform().Position(), at);
}

// ---- the count-down ----------------------------------------------------------------------------

TEST_F(EnemyScene, TheLevelClearsOnceWhenTheLastDeathComesAfterThePathEnd) {
  LoadLevel(1);
  Gc().totalEnemyNumber = 2;
  Gc().StickmanEndPath();
  EXPECT_FALSE(Gc().LevelCleared());
  Gc().EnemyDead();
  EXPECT_FALSE(Gc().LevelCleared());
  Gc().EnemyDead();
  EXPECT_TRUE(Gc().LevelCleared());
  Gc().EnemyDead();  // a report too many: below zero still counts as cleared, once
  EXPECT_EQ(Gc().totalEnemyNumber, -1);
  EXPECT_TRUE(Gc().LevelCleared());
}

}  // namespace
}  // namespace twofold
