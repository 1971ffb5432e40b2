// Bullets in a small world: the look-ahead length, removal at the end of the hit frame, lifetime,
// where a fresh bullet is drawn.
#include <gtest/gtest.h>

#include "game/shooting/projectile.h"
#include "platform/camera/camera.h"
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

// Kill zones and the squad's bullets are triggers: a player bullet's look-ahead passes through them
// and stops on what stands behind.
TEST_F(BulletFixture, TheLookAheadPassesThroughTriggers) {
  tf::SceneObject* zone = w.CreateObject("kill zone");
  zone->transform.SetPosition({0, 0, 2});
  auto* box = w.AddComponent<tf::BoxCollider>(*zone);
  box->size = {4, 4, 0.5f};
  box->isTrigger = true;
  Wall(6);
  Projectile* p = Fire();
  tf::Ref<tf::SceneObject> bullet(&p->Owner());
  w.Frame(0.02f);
  EXPECT_TRUE(bullet) << "stopped on the trigger";
  for (int i = 0; i < 5 && bullet; ++i) w.Frame(0.02f);
  EXPECT_FALSE(bullet) << "the wall behind stops it, long before its lifetime";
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

TEST_F(BulletFixture, AFreshPlayerBulletStaysAtTheMuzzleInViewUntilItsFirstStepHoweverFarTheCameraMoves) {
  // The camera carries the gun and is placed after the shot's frame steps; a slow frame moves it far.
  tf::SceneObject* camObject = w.CreateObject("camera");
  w.AddComponent<tf::Camera>(*camObject)->isMain = true;
  camObject->transform.SetPosition({0, 3, -7});
  const tf::Vec3 muzzle{0.2f, 2.4f, -5.4f};
  const tf::Vec3 inView = tf::Vec3(glm::inverse(camObject->transform.LocalToWorld()) * tf::Vec4(muzzle, 1));
  Projectile* p = Fire();
  p->Owner().transform.SetPosition(muzzle);
  for (const float dz : {0.5f, 2.0f}) {
    camObject->transform.SetPosition(camObject->transform.Position() + tf::Vec3(0, 0, dz));
    camObject->transform.SetRotation(tf::LookRotation({0.1f * dz, -0.2f, 1}));
    const tf::Vec3 expected = tf::Vec3(camObject->transform.LocalToWorld() * tf::Vec4(inView, 1));
    EXPECT_LT(glm::length(p->Owner().transform.Position() - expected), 1e-4f) << dz;
  }
  // Its first step starts from where the muzzle is then; from there it flies on its own.
  const tf::Vec3 start = p->Owner().transform.Position();
  const tf::Vec3 forward = p->Owner().transform.Forward();
  w.Frame(0.02f);
  EXPECT_EQ(p->Owner().transform.Parent(), nullptr);
  EXPECT_LT(glm::length(p->Owner().transform.Position() - (start + forward * 1.0f)), 1e-3f);
  const tf::Vec3 flying = p->Owner().transform.Position();
  camObject->transform.SetPosition(camObject->transform.Position() + tf::Vec3(5, 0, 0));
  EXPECT_EQ(p->Owner().transform.Position(), flying);

  // Stickmen carry their own guns: their bullets never ride with the view.
  bulletTemplate->GetComponent<Projectile>()->_stickmanBullet = true;
  EXPECT_EQ(Fire()->Owner().transform.Parent(), nullptr);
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
