// The finale on the real main scene: when it starts (the path end with every enemy dead, or the last
// death after the path end), its order of events, the camera taking over from the path-end swing,
// the sideways run that changes only x, merged-away members left alone, and a late joiner that keeps
// firing.
#include <gtest/gtest.h>

#include "game/enemies/enemy_controller.h"
#include "game/shooting/shooter.h"
#include "game/squad/stickman_controller.h"
#include "game/squad/stickman_group.h"
#include "game/squad/stickman_shooter.h"
#include "platform/anim/animator.h"
#include "platform/camera/virtual_camera.h"
#include "platform/ui/ui_system.h"
#include "tests/game/squad_fixture.h"

namespace twofold {
namespace {

class Finale : public test::SquadSceneTest {
 protected:
  void SetUp() override {
    SquadSceneTest::SetUp();
    spawner_ = W().FindWithTag("enemyCreator");
    ASSERT_NE(spawner_, nullptr);
  }
  // Every enemy released so far dies by a head shot, but the one kept (held where it stands).
  void KillReleased() {
    for (std::size_t i = 0; i < spawner_->ChildCount(); ++i) {
      auto* e = spawner_->Child(i)->GetComponent<EnemyController>();
      // Once set up: an enemy reports its death to the controller it found then.
      if (!e || !e->isAlive || e == kept_ || !e->_gameController) continue;
      if (keepOne_ && !kept_) {
        kept_ = e;
        kept_->isMove = false;
        kept_->health = 1 << 20;  // the squad's fire does not take it
        continue;
      }
      e->GetHeadShot();
    }
  }
  // Starts the level and runs it to the path end, killing every enemy as it comes.
  void RunToPathEnd(bool keepOne = false) {
    keepOne_ = keepOne;
    Gc().StartGame();
    for (int f = 0; f < 60 * 60 && !Gc().endPath; ++f) {
      KillReleased();
      Step(1);
    }
    ASSERT_TRUE(Gc().endPath);
    pathEnd_ = group_->transform.Position();
  }
  void StepKilling(double seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60 + 0.5); ++f) {
      KillReleased();
      Step(1);
    }
  }
  StickmanController& Leader() { return *group_->Child(0)->GetComponent<StickmanController>(); }
  StickmanShooter& GunOf(StickmanController& s) { return *s._stickmanShooter.Get(); }
  std::string State(StickmanController& s) { return s._animator->CurrentStateName(); }
  tf::VirtualCamera& Cam() { return *Gc()._cinemaCamera.Get(); }
  // A stickman numbered 4 cloned into the group at a slot, as a merge makes one.
  StickmanController& AddMember(float x) {
    tf::SceneObject* t = Template(4);
    t->transform.SetLocalPosition({x, 0, 0});
    tf::SceneObject* m = W().Clone(*t, group_);
    return *m->GetComponent<StickmanController>();
  }

  tf::SceneObject* spawner_ = nullptr;
  EnemyController* kept_ = nullptr;
  bool keepOne_ = false;
  tf::Vec3 pathEnd_{0};
};

TEST_F(Finale, WithEveryEnemyDeadAtThePathEndTheSquadStopsRunsSidewaysJumpsAndWinsOnce) {
  RunToPathEnd();
  EXPECT_LE(Gc().totalEnemyNumber, 0);
  StickmanController& leader = Leader();
  EXPECT_TRUE(GunOf(leader).isShoot);
  // Until 1 s after the path end the guns go on.
  StepSeconds(0.95);
  EXPECT_TRUE(GunOf(leader).isShoot);
  EXPECT_FALSE(leader.notRotateForHelicopter);
  StepSeconds(0.1);
  EXPECT_FALSE(GunOf(leader).isShoot) << "guns stop 1 s after the finale starts";
  EXPECT_TRUE(leader.notRotateForHelicopter);
  EXPECT_EQ(State(leader), "joinRun");
  EXPECT_EQ(group_->transform.Position(), pathEnd_) << "the squad waits for the turn";
  const int shots = GunOf(leader).ShotsFired();
  // 0.2 s later: the view turns with the squad, which faces the jump point and runs along x only.
  StepSeconds(0.2);
  EXPECT_EQ(Cam().bindingMode, tf::FollowBinding::TargetHeading);
  EXPECT_EQ(Gc()._stickman.Get(), group_);
  const tf::Vec3 jump = Gc()._jumpBorderArea->transform.Position();
  const tf::Vec3 toJump = glm::normalize(tf::Vec3(jump.x, pathEnd_.y, jump.z) - pathEnd_);
  EXPECT_NEAR(glm::dot(group_->transform.Forward(), toJump), 1, 1e-4f);
  // Each frame moves the squad by the frame's share of the run speed, along x only.
  const float step = test::kDt * Gc()._moveHelicopterSpeed;
  int frames = 0;
  float x = group_->transform.Position().x;
  while (Gc().canEnemyRun && frames < 600) {
    Step(1);
    ++frames;
    if (!Gc().canEnemyRun) break;  // the jump: the flight begins in the same frame
    const tf::Vec3 p = group_->transform.Position();
    EXPECT_EQ(p.y, pathEnd_.y);
    EXPECT_EQ(p.z, pathEnd_.z);
    EXPECT_NEAR(p.x - x, step, 1e-4f) << "frame " << frames;
    x = p.x;
  }
  ASSERT_FALSE(Gc().canEnemyRun) << "the squad never reached the jump point";
  EXPECT_LT(std::abs(group_->transform.Position().x - jump.x), 0.5f);
  Step(1);
  EXPECT_EQ(State(leader), "jump");
  EXPECT_FALSE(Gc().LevelEnded());
  // The flight, never faster than the scene's speed, ends in the helicopter with the win, once.
  const float flightStep = test::kDt * Gc()._jumpHelicopterSpeed;
  for (int f = 0; f < 600 && !Gc().LevelEnded(); ++f) {
    const tf::Vec3 before = group_->transform.Position();
    Step(1);
    EXPECT_LE(glm::distance(group_->transform.Position(), before), flightStep + 1e-4f) << "flight frame " << f;
  }
  ASSERT_TRUE(Gc().LevelEnded());
  EXPECT_LT(glm::distance(group_->transform.Position(), Gc()._helicopterTarget->transform.Position()), 0.5f);
  EXPECT_TRUE(Gc()._gameWinPanel->Child(0)->ActiveSelf());
  StepSeconds(2);
  EXPECT_EQ(Store().Read("level"), 2);
  EXPECT_EQ(Store().Read("winnerMission"), 1);
  EXPECT_EQ(GunOf(leader).ShotsFired(), shots) << "no shot after the guns stopped";
}

TEST_F(Finale, WithAnEnemyLeftAtThePathEndTheFinaleStartsAtItsDeath) {
  RunToPathEnd(/*keepOne=*/true);
  ASSERT_NE(kept_, nullptr);
  EXPECT_EQ(Gc().totalEnemyNumber, 1);
  StepKilling(3);
  EXPECT_TRUE(GunOf(Leader()).isShoot) << "no finale while an enemy lives";
  EXPECT_FALSE(Gc().LevelCleared());
  kept_->GetHeadShot();
  EXPECT_TRUE(Gc().LevelCleared());
  StepSeconds(0.95);
  EXPECT_TRUE(GunOf(Leader()).isShoot);
  StepSeconds(0.1);
  EXPECT_FALSE(GunOf(Leader()).isShoot);
  StepSeconds(6);
  EXPECT_TRUE(Gc().LevelEnded());
  EXPECT_EQ(Store().Read("level"), 2);
}

TEST_F(Finale, TheGunAndTheCrosshairGoAsTheFinaleStartsAndTheLabelsAtTheWin) {
  Shooter* gun = Gc().weapon.Get();
  ASSERT_NE(gun, nullptr);
  tf::SceneObject* crosshair = Gc().crossHair.Get();
  ASSERT_NE(crosshair, nullptr);
  gun->autoFire = true;  // firing on its own: a holstered gun must stop even so
  RunToPathEnd(/*keepOne=*/true);
  const int shots = gun->ShotsFired();
  StepKilling(0.5);
  EXPECT_GT(gun->ShotsFired(), shots) << "the gun fires while an enemy lives";
  EXPECT_TRUE(crosshair->ActiveInHierarchy());
  kept_->GetHeadShot();  // the last death starts the finale
  EXPECT_FALSE(gun->Owner().ActiveInHierarchy());
  EXPECT_FALSE(crosshair->ActiveInHierarchy());
  const int holstered = gun->ShotsFired();
  tf::UiSystem* ui = W().GetModule<tf::UiSystem>();
  ASSERT_NE(ui, nullptr);
  StepSeconds(1.5);
  EXPECT_TRUE(ui->WorldTexts().Shown()) << "the squad's numbers fly with it";
  for (int f = 0; f < 60 * 10 && !Gc().LevelEnded(); ++f) Step(1);
  ASSERT_TRUE(Gc().LevelEnded());
  EXPECT_FALSE(ui->WorldTexts().Shown()) << "the win screen covers the world";
  EXPECT_FALSE(gun->Owner().ActiveInHierarchy());
  EXPECT_EQ(gun->ShotsFired(), holstered);
}

TEST_F(Finale, TheLastDeathAtThePathEndLeavesTheCameraToTheFinaleView) {
  RunToPathEnd(/*keepOne=*/true);
  // The last enemy dies in the frame after the path end: the path-end swing has just begun.
  kept_->GetHeadShot();
  StepSeconds(1.2);
  // The finale view is reached and the camera move ends, with no other routine pulling the offsets.
  int frames = 0;
  const tf::Vec3 follow(7, 5, -7), aim(0, -1.6f, 0);
  while ((glm::distance(Cam().followOffset, follow) > 0.05f || glm::distance(Cam().aimOffset, aim) > 0.05f) &&
         frames < 60 * 15) {
    Step(1);
    ++frames;
  }
  EXPECT_LE(glm::distance(Cam().followOffset, follow), 0.05f) << "followOffset settled elsewhere";
  EXPECT_LE(glm::distance(Cam().aimOffset, aim), 0.05f);
  StepSeconds(2);
  EXPECT_LE(glm::distance(Cam().followOffset, follow), 0.05f);
  EXPECT_LE(glm::distance(Cam().aimOffset, aim), 0.05f);
}

TEST_F(Finale, AJumpPointOffThePathEndLineIsStillReachedByTheSidewaysRun) {
  RunToPathEnd();
  // Two units down the road: the full distance to it never falls below the arrival distance.
  tf::Transform& jump = Gc()._jumpBorderArea->transform;
  jump.SetPosition(jump.Position() + tf::Vec3(0, 0, 2));
  StepSeconds(6);
  EXPECT_FALSE(Gc().canEnemyRun) << "the squad never jumped";
  EXPECT_TRUE(Gc().LevelEnded());
  EXPECT_EQ(Store().Read("level"), 2);
}

TEST_F(Finale, MergedAwayMembersAreLeftAloneAndALateJoinerKeepsFiringAndTurning) {
  // A member that a merge took out of the row: inactive, its gun left as it was.
  StickmanController& away = AddMember(0.5f);
  RunToPathEnd();
  away.Owner().SetActive(false);
  GunOf(away).isShoot = true;
  StepSeconds(1.05);
  ASSERT_FALSE(GunOf(Leader()).isShoot);
  EXPECT_TRUE(GunOf(away).isShoot);
  EXPECT_FALSE(away.notRotateForHelicopter);
  // Captives freed now: an 8 joins on the right, a 2 on the left merges with the leader into a 4.
  // Both start their guns and aims after the stop (on arrival, at creation) and stay out of the run.
  const tf::Vec3 beside = group_->transform.Position() + tf::Vec3(0, 0, 1);
  StickmanController& eight = *Captive(8, beside + tf::Vec3(1.5f, 0, 0));
  StickmanController& two = *Captive(2, beside - tf::Vec3(1.5f, 0, 0));
  eight.StickmanMoveToGroup();
  two.StickmanMoveToGroup();
  StepSeconds(1.5);
  ASSERT_EQ(eight.Owner().Parent(), group_);
  EXPECT_FALSE(two.Owner().ActiveSelf()) << "merged away";
  StickmanController& made = *group_->Child(group_->ChildCount() - 1)->GetComponent<StickmanController>();
  ASSERT_EQ(made._headNumber, 4);
  for (StickmanController* s : {&eight, &made}) {
    EXPECT_TRUE(GunOf(*s).isShoot) << s->_headNumber;
    EXPECT_FALSE(s->notRotateForHelicopter) << s->_headNumber;
  }
  const int eightShots = GunOf(eight).ShotsFired(), madeShots = GunOf(made).ShotsFired();
  StepSeconds(1.5);
  EXPECT_GT(GunOf(eight).ShotsFired(), eightShots) << "the late joiner keeps firing";
  EXPECT_GT(GunOf(made).ShotsFired(), madeShots) << "the late merge keeps firing";
  EXPECT_NE(eight.lookRot, tf::Quat(0, 0, 0, 0)) << "and keeps aiming";
  EXPECT_FALSE(eight.notRotateForHelicopter);
  EXPECT_FALSE(away.notRotateForHelicopter);
  EXPECT_TRUE(GunOf(away).isShoot);
}

}  // namespace
}  // namespace twofold
