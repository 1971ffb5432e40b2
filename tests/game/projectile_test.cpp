// Bullets in a small world: the look-ahead length, removal at the end of the hit frame, lifetime.
#include <gtest/gtest.h>

#include "game/shooting/projectile.h"
#include "platform/core/layers.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/core/log.h"
#include "platform/physics/physics_setup.h"
#include "platform/services/haptics.h"
#include "platform/store/memory_store_backend.h"
#include "platform/store/progress_store.h"

namespace twofold {
namespace {

// A bullet in a small world: one wall ahead on the road.
struct BulletFixture : ::testing::Test {
  tf::MemoryStoreBackend backend;
  tf::ProgressStore store{backend};
  tf::World w;
  tf::SceneObject* bulletTemplate = nullptr;
  void SetUp() override {
    w.GetServices().store = &store;
    tf::InstallPhysics(w);
    bulletTemplate = w.MakeTemplate("bullet");
    w.AddComponent<Projectile>(*bulletTemplate)->velocity = 50;
  }
  tf::SceneObject* Wall(float z, tf::SceneObject* parent = nullptr, int layer = 0) {
    tf::SceneObject* wall = w.CreateObject("wall", parent);
    wall->SetLayer(layer);
    wall->transform.SetPosition({0, 0, z});
    w.AddComponent<tf::BoxCollider>(*wall)->size = {4, 4, 0.1f};
    w.Frame(0.02f);  // the physics world takes up the new shape in its step
    return wall;
  }
  int Impacts() const {
    int n = 0;
    for (const tf::SceneObject* o : w.Roots()) n += o->Name() == "impact";
    return n;
  }
  Projectile* Fire() { return w.Clone(*bulletTemplate, tf::Vec3(0), tf::Quat(1, 0, 0, 0))->GetComponent<Projectile>(); }
};

TEST_F(BulletFixture, LooksAheadTwoStepLengthsAndIsRemovedAtTheEndOfTheHitFrame) {
  struct Case {
    float wallFaceZ;  // after its first step the bullet is at z = 1 and looks 2 units ahead
    bool hitInFirstStep;
  };
  for (const Case c : {Case{2.9f, true}, Case{3.1f, false}}) {
    tf::World& world = w;
    tf::SceneObject* wall = Wall(c.wallFaceZ + 0.05f);
    Projectile* p = Fire();
    tf::Ref<tf::SceneObject> bullet(&p->Owner());
    world.Frame(0.02f);  // one physics step
    EXPECT_EQ(!bullet, c.hitInFirstStep) << c.wallFaceZ;
    if (bullet) {
      EXPECT_FALSE(p->isHit);
    }
    world.Destroy(wall);
    world.Destroy(bullet.Get());
    world.Frame(0.02f);
  }
}

// What a bullet hits is told by the tag of the collider's object: a hex block's collider is a
// tagged child of the block and shows no impact of its own; other targets show one.
TEST_F(BulletFixture, TheHitObjectsTagDecidesTheImpact) {
  bulletTemplate->GetComponent<Projectile>()->impactEffect = w.MakeTemplate("impact");
  struct Case {
    const char* tag;
    int impacts;
  };
  for (const Case c : {Case{"hex", 0}, Case{"chest", 1}, Case{"Enemy", 1}, Case{"Untagged", 1}}) {
    tf::SceneObject* block = w.CreateObject("block");
    tf::SceneObject* collider = Wall(2.0f, block);
    collider->SetTag(c.tag);
    const int before = Impacts();
    tf::Ref<tf::SceneObject> bullet(&Fire()->Owner());
    w.Frame(0.02f);
    EXPECT_FALSE(bullet) << c.tag << ": the bullet hits the child collider";
    EXPECT_EQ(Impacts() - before, c.impacts) << c.tag;
    w.Destroy(block);
    w.Frame(0.02f);
  }
}

TEST_F(BulletFixture, ABulletFliesThroughAnIgnoreRaycastColliderToTheOneBehind) {
  Wall(2.0f, nullptr, tf::Layers::kIgnoreRaycast);
  Projectile* p = Fire();
  tf::Ref<tf::SceneObject> bullet(&p->Owner());
  for (int i = 0; i < 5; ++i) w.Frame(0.02f);  // 5 units: well past the glass
  ASSERT_TRUE(bullet);
  EXPECT_FALSE(p->isHit);
  EXPECT_GT(p->GetTransform().Position().z, 2.0f);
  Wall(p->GetTransform().Position().z + 1.5f);  // a wall on the default layer ahead
  w.Frame(0.02f);
  EXPECT_FALSE(bullet);
}

TEST_F(BulletFixture, ABulletThatHitsNothingIsRemovedAfterItsLifetime) {
  Projectile* p = Fire();
  tf::Ref<tf::SceneObject> bullet(&p->Owner());
  for (int i = 0; i < 95; ++i) w.Frame(0.02f);  // 1.9 s
  EXPECT_TRUE(bullet);
  for (int i = 0; i < 7; ++i) w.Frame(0.02f);  // past 2 s
  EXPECT_FALSE(bullet);
}

}  // namespace
}  // namespace twofold

namespace twofold {
namespace {

// A world the app forgot to give a store: the player's shot reads the vibration key; the read is
// named in one line and gives 0, and the game runs on.
TEST(ProgressGuard, ReadingProgressWithoutAStoreIsNamedAndReadsZero) {
  tf::World w;
  tf::InstallPhysics(w);
  tf::SceneObject* tmpl = w.MakeTemplate("bullet");
  w.AddComponent<Projectile>(*tmpl);
  tf::HapticsRecorder haptics;
  w.GetServices().haptics = &haptics;
  w.Clone(*tmpl);
  tf::LogCapture log;
  w.Frame(0.02f);
  ASSERT_FALSE(log.Errors().empty());
  EXPECT_EQ(log.Errors()[0], "game: progress read at bullet before the world has a store; hand the engine its store "
                             "backend when it is made");
  EXPECT_TRUE(haptics.Calls().empty());  // vibration reads 0: off
}

}  // namespace
}  // namespace twofold
