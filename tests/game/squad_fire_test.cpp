// The squad's fire on the real main scene: the leader starts aiming and firing when the release
// begins, turns toward the most advanced enemy and hits it; a merged stickman fires from its
// creation; the squad's bullets fly through the squad; a wipe-out silences the guns.
#include <gtest/gtest.h>

#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_creator.h"
#include "game/shooting/projectile.h"
#include "game/squad/stickman_controller.h"
#include "game/squad/stickman_group.h"
#include "game/squad/stickman_shooter.h"
#include "platform/render/renderer.h"
#include "tests/game/squad_fixture.h"

namespace twofold {
namespace {

class SquadFire : public test::SquadSceneTest {
 protected:
  void SetUp() override {
    SquadSceneTest::SetUp();
    leader_ = group_->Child(0)->GetComponent<StickmanController>();
    spawner_ = W().FindWithTag("enemyCreator")->GetComponent<EnemyCreator>();
  }
  StickmanShooter& Gun(StickmanController& s) { return *s._stickmanShooter.Get(); }
  // Plays until the release has begun.
  void StartRelease() {
    Gc().StartGame();
    for (int f = 0; f < 300 && spawner_->Released() == 0; ++f) Step(1);
    ASSERT_EQ(spawner_->Released(), 1);
  }
  // The living enemy furthest down the road (the lowest z under the spawner).
  EnemyController* MostAdvanced() {
    EnemyController* best = nullptr;
    tf::SceneObject& s = spawner_->Owner();
    for (std::size_t i = 0; i < s.ChildCount(); ++i) {
      auto* e = s.Child(i)->GetComponent<EnemyController>();
      if (e && e->isAlive && (!best || e->GetTransform().LocalPosition().z < best->GetTransform().LocalPosition().z))
        best = e;
    }
    return best;
  }

  StickmanController* leader_ = nullptr;
  EnemyCreator* spawner_ = nullptr;
};

TEST_F(SquadFire, TheLeaderFiresFromTheReleaseOnTurnsToTheMostAdvancedEnemyAndHitsIt) {
  Gc().canEnemyRun = false;  // the enemies stand where they appear
  StepSeconds(1);
  EXPECT_FALSE(Gun(*leader_).isShoot) << "the leader waits for the release";
  StartRelease();
  EXPECT_TRUE(Gun(*leader_).isShoot);
  // The first bullet half a second after the start, from the muzzle.
  int frames = 0;
  while (Gun(*leader_).ShotsFired() == 0 && frames < 60) {
    Step(1);
    ++frames;
  }
  EXPECT_NEAR(frames, 30, 1);
  // The leader turns toward the most advanced enemy.
  EnemyController* target = MostAdvanced();
  ASSERT_NE(target, nullptr);
  StepSeconds(3);
  const tf::Vec3 to = target->GetTransform().Position() - leader_->GetTransform().Position();
  const tf::Vec3 flat = glm::normalize(tf::Vec3(to.x, 0, to.z));
  EXPECT_GT(glm::dot(leader_->GetTransform().Forward(), flat), 0.99f);
  // Once the enemies come within the bullets' reach, the squad's fire alone wounds and kills them.
  Gc().canEnemyRun = true;
  StepSeconds(6);
  int hurt = 0;
  tf::SceneObject& s = spawner_->Owner();
  for (std::size_t i = 0; i < s.ChildCount(); ++i)
    if (auto* e = s.Child(i)->GetComponent<EnemyController>(); e && e->health < e->maxHealth) ++hurt;
  const int killed = 45 - Gc().totalEnemyNumber;
  EXPECT_GT(hurt + killed, 0) << "no enemy was hit";
  EXPECT_GT(Gun(*leader_).ShotsFired(), 10);
}

TEST_F(SquadFire, AMergedStickmanFiresAndAimsFromItsCreation) {
  Gc().canEnemyRun = false;
  StartRelease();
  // A 2 joins the leader's 2: the 4 made starts its gun and aim at once.
  Captive(2, {1.6f, 0, group_->transform.Position().z + 6})->StickmanMoveToGroup();
  StepSeconds(1.3);
  auto* made = group_->Child(group_->ChildCount() - 1)->GetComponent<StickmanController>();
  ASSERT_EQ(made->_headNumber, 4);
  EXPECT_FALSE(leader_->Owner().ActiveSelf());
  EXPECT_TRUE(Gun(*made).isShoot);
  const int shots = Gun(*made).ShotsFired();
  StepSeconds(1.2);
  EXPECT_GT(Gun(*made).ShotsFired(), shots);
  EXPECT_NE(made->lookRot, tf::Quat(0, 0, 0, 0));
}

TEST_F(SquadFire, TheSquadsBulletsFlyThroughTheSquad) {
  // A member in the line of fire, and a squad bullet fired at it from the side.
  tf::SceneObject* t = Template(4);
  t->transform.SetLocalPosition({1.0f, 0, 0});
  tf::SceneObject* member = W().Clone(*t, group_);
  Step(1);
  tf::SceneObject* bullet = leader_->_bullet.Get();
  ASSERT_NE(bullet, nullptr);
  const tf::Vec3 from = member->transform.Position() + tf::Vec3(-0.8f, 0.6f, 0);
  tf::Ref<tf::SceneObject> shot = W().Clone(*bullet, from, tf::LookRotation({1, 0, 0}));
  StepSeconds(0.1);  // 40 units a second: well past the member
  ASSERT_TRUE(shot) << "the bullet died inside the squad";
  EXPECT_GT(shot->transform.Position().x, member->transform.Position().x + 1);
}

TEST_F(SquadFire, AWipeOutHidesTheSquadAndSilencesItsGuns) {
  StartRelease();
  StepSeconds(1);
  ASSERT_GT(Gun(*leader_).ShotsFired(), 0);
  Gc().GameOver();
  group_->GetComponent<StickmanGroup>()->MainMenKilled();
  StepSeconds(0.2);
  EXPECT_FALSE(leader_->_renderer->Enabled());
  EXPECT_FALSE(Gun(*leader_).Owner().ActiveInHierarchy());
  const int shots = Gun(*leader_).ShotsFired();
  StepSeconds(2);
  EXPECT_EQ(Gun(*leader_).ShotsFired(), shots);
}

}  // namespace
}  // namespace twofold
