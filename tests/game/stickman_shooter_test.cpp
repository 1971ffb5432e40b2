// The squad's guns and their aim: the first shot after half a second, the interval, a gun started
// twice, stopping; the aim point among the spawner's children, its accumulating shift and ties.
#include <gtest/gtest.h>

#include "game/shooting/projectile.h"
#include "game/squad/stickman_shooter.h"
#include "platform/core/world.h"
#include "platform/store/memory_store_backend.h"
#include "platform/store/progress_store.h"

namespace twofold {
namespace {

constexpr float kDt = 1.0f / 50;  // whole frames per shot interval below

struct GunFixture : ::testing::Test {
  tf::MemoryStoreBackend backend;
  tf::ProgressStore store{backend};
  tf::World w;
  tf::SceneObject* bullet = nullptr;
  StickmanShooter* gun = nullptr;
  void SetUp() override {
    w.GetServices().store = &store;
    bullet = w.MakeTemplate("bullet");
    auto* p = w.AddComponent<Projectile>(*bullet);
    p->_stickmanBullet = true;
    p->velocity = 1;
    tf::SceneObject* stickman = w.CreateObject("stickman");
    stickman->transform.SetRotation(tf::LookRotation({1, 0, 1}));
    tf::SceneObject* g = w.CreateObject("gun", stickman);
    g->transform.SetLocalPosition({0.2f, 0.6f, 0});
    tf::SceneObject* barrel = w.CreateObject("barrel", g);
    barrel->transform.SetLocalPosition({0, 0, 0.4f});
    gun = w.AddComponent<StickmanShooter>(*g);
    gun->barrel = barrel;
    gun->SetValues(tf::TemplateRef{tf::Ref<tf::SceneObject>(bullet)}, 0.2f, 3, 33);
  }
  // Frames (from the call, counting from 1) in which a shot left.
  std::vector<int> ShotFrames(int frames) {
    std::vector<int> out;
    int before = gun->ShotsFired();
    for (int f = 1; f <= frames; ++f) {
      w.Frame(kDt);
      if (gun->ShotsFired() != before) out.push_back(f);
      before = gun->ShotsFired();
    }
    return out;
  }
};

TEST_F(GunFixture, FirstShotAfterHalfASecondThenOneEveryIntervalFromTheBarrelInTheGunsFacing) {
  EXPECT_FLOAT_EQ(gun->fireRate, 0.2f);
  EXPECT_FLOAT_EQ(gun->fireDamage, 3);
  gun->StartFiring();
  EXPECT_TRUE(gun->isShoot);
  EXPECT_EQ(ShotFrames(50), (std::vector<int>{25, 35, 45}));
  EXPECT_FLOAT_EQ(bullet->GetComponent<Projectile>()->velocity, 33);
  // The newest bullet: at the muzzle, flying along the gun's (the stickman's) facing.
  const tf::SceneObject* last = w.Roots().back();
  ASSERT_NE(last->GetComponent<Projectile>(), nullptr);
  EXPECT_NEAR(glm::dot(last->transform.Forward(), glm::normalize(tf::Vec3(1, 0, 1))), 1, 1e-4f);
}

TEST_F(GunFixture, AGunStartedTwiceFiresTwiceAsOftenAndStopsWhenToldWithoutAnotherShot) {
  gun->StartFiring();
  gun->StartClass();
  const std::vector<int> shots = ShotFrames(36);
  EXPECT_EQ(gun->ShotsFired(), 4);  // two routines, each at 25 and 35
  EXPECT_EQ(shots, (std::vector<int>{25, 35}));
  gun->isShoot = false;
  EXPECT_TRUE(ShotFrames(40).empty());
}

// ---- the aim -----------------------------------------------------------------------------------

struct AimFixture : ::testing::Test {
  tf::World w;
  tf::SceneObject* spawner = nullptr;
  void SetUp() override {
    spawner = w.CreateObject("spawner");
    spawner->transform.SetPosition({0, 0, 100});
  }
  tf::SceneObject* Enemy(float x, float localZ) {
    tf::SceneObject* e = w.CreateObject("enemy", spawner);
    e->transform.SetLocalPosition({x, 0, localZ});
    return e;
  }
};

TEST_F(AimFixture, WithNoEnemyTheAimSlidesFromTheOriginTwoTenthsAFrame) {
  EnemyAim aim;
  for (int k = 1; k <= 3; ++k) aim.Pass(*spawner, {0, 0, -1});
  EXPECT_NEAR(aim.nearestEnemyPos.z, 0.6f, 1e-5f);
  EXPECT_FLOAT_EQ(aim.minPosZ, 10);
}

TEST_F(AimFixture, TheMostAdvancedEnemyIsKeptUntilAnotherBeatsEveryDepthSeen) {
  EnemyAim aim;
  tf::SceneObject* a = Enemy(1, -50);
  tf::SceneObject* b = Enemy(-1, -40);
  const tf::Quat look = aim.Pass(*spawner, {0, 0, 0});
  EXPECT_FLOAT_EQ(aim.minPosZ, -50);
  EXPECT_NEAR(aim.nearestEnemyPos.x, 1, 1e-5f);
  EXPECT_NEAR(aim.nearestEnemyPos.z, 50.2f, 1e-4f);
  EXPECT_NEAR(glm::dot(look * tf::Vec3(0, 0, 1), glm::normalize(aim.nearestEnemyPos)), 1, 1e-5f);
  // The target dies and leaves: the aim slides on, accumulating, until b goes below -50.
  a->transform.SetParent(nullptr);
  aim.Pass(*spawner, {0, 0, 0});
  aim.Pass(*spawner, {0, 0, 0});
  EXPECT_NEAR(aim.nearestEnemyPos.z, 50.6f, 1e-4f);
  b->transform.SetLocalPosition({-1, 0, -50});  // a tie does not take over
  aim.Pass(*spawner, {0, 0, 0});
  EXPECT_NEAR(aim.nearestEnemyPos.x, 1, 1e-5f);
  b->transform.SetLocalPosition({-1, 0, -50.5f});
  aim.Pass(*spawner, {0, 0, 0});
  EXPECT_NEAR(aim.nearestEnemyPos.x, -1, 1e-5f);
  EXPECT_NEAR(aim.nearestEnemyPos.z, 49.7f, 1e-4f);
}

TEST_F(AimFixture, AmongEqualDepthsInOneScanTheFirstChildWins) {
  Enemy(2, -30);
  Enemy(-2, -30);
  EnemyAim aim;
  aim.Pass(*spawner, {0, 0, 0});
  EXPECT_NEAR(aim.nearestEnemyPos.x, 2, 1e-5f);
}

TEST_F(AimFixture, TheRoutineWaitsForTheSpawnerThenWritesTheAimAtTheEndOfEveryFrame) {
  tf::SceneObject* stickman = w.CreateObject("stickman");
  auto* host = w.AddComponent<StickmanShooter>(*stickman);
  Enemy(0, -60);
  tf::Ref<tf::SceneObject> found;
  tf::Quat lookRot(0, 0, 0, 0);
  host->StartRoutine(SetTargetEnemy(found, lookRot, *stickman));
  w.Frame(kDt);
  EXPECT_EQ(lookRot, tf::Quat(0, 0, 0, 0)) << "no scan before the set-up found the spawner";
  found = spawner;
  w.Frame(kDt);
  EXPECT_NEAR(glm::dot(lookRot * tf::Vec3(0, 0, 1), tf::Vec3(0, 0, 1)), 1, 1e-5f);
  stickman->transform.SetPosition({-5, 0, 40.2f});
  w.Frame(kDt);  // the aim point is now (0, 0, 40.4): straight along +x from the stickman
  EXPECT_NEAR(glm::dot(lookRot * tf::Vec3(0, 0, 1), tf::Vec3(1, 0, 0)), 1, 1e-3f);
}

}  // namespace
}  // namespace twofold
