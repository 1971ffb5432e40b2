// The grinders, chests, gun blocks and roads of the real main scene: what each level's layout holds,
// the grinder's kill zones as the enemies' probe finds them, the chest's burst and the roads tiled per stage.
#include <gtest/gtest.h>

#include "game/obstacles/chest_controller.h"
#include "game/obstacles/gun_block.h"
#include "game/obstacles/road_creator.h"
#include "game/obstacles/rolling_grander.h"
#include "platform/anim/animator.h"
#include "platform/core/layers.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "tests/game/game_fixture.h"

namespace twofold {
namespace {

using test::MainSceneTest;

// Collects the components of type T under the root, leaving out those in switched-off objects.
// Layouts that are not shown therefore do not count, and a check on the result speaks for the
// current level alone.
template <class T>
std::vector<T*> Active(const tf::SceneObject& root) {
  std::vector<T*> out;
  root.GetComponentsInChildren<T>(out);
  return out;
}

TEST_F(MainSceneTest, LayoutsOneToFivePlaceGrindersChestsAndGunBlocks) {
  for (int level = 1; level <= 5; ++level) {
    if (level == 1)
      Load({{"level", level}});
    else
      (Store().Write("level", level), Reload(static_cast<std::uint64_t>(level)));
    Step(2);
    const tf::SceneObject& layouts = *Gc()._obstacles.Get();
    EXPECT_FALSE(Active<RollingGrander>(layouts).empty()) << "level " << level;
    EXPECT_FALSE(Active<ChestController>(layouts).empty()) << "level " << level;
    EXPECT_FALSE(Active<GunBlock>(layouts).empty()) << "level " << level;
  }
}

TEST_F(MainSceneTest, AnOpenedGrinderIsFoundByTheEnemiesKillZoneProbe) {
  Load({{"level", 1}, {"damage", 2}});
  Step(2);
  std::vector<RollingGrander*> grinders = Active<RollingGrander>(*Gc()._obstacles.Get());
  ASSERT_FALSE(grinders.empty());
  RollingGrander& g = *grinders[0];
  // A damage level of 2 doubles the health, and each hit takes the same 2 away. The number of hits
  // to open thus stays equal to the multiplier: with a multiplier of 5, health 10 is gone after 5
  // hits.
  EXPECT_EQ(g._health, 2 * g._multiplierHealth);
  const int killZone = W().GetLayers().IndexOf("KillZone");
  ASSERT_GE(killZone, 0);
  // A layer mask has one bit per layer index, so index 3 would give 8. The assertion above keeps a
  // missing layer, reported as a negative index, out of the shift.
  const tf::LayerMask probeMask{1u << static_cast<unsigned>(killZone)};
  const auto* physics = W().GetModule<tf::PhysicsWorld>();
  ASSERT_NE(physics, nullptr);
  // Where an enemy running into the grinder would probe: 1.0 above its feet.
  auto probeFinds = [&] {
    // The sphere of radius 0.6 sees the kill zone layer alone, so the grinder's other colliders
    // cannot make the probe succeed.
    return physics->CheckSphere(g.GetTransform().Position() + tf::Vec3(0, 1.0f, 0), 0.6f, probeMask);
  };
  for (tf::BoxCollider* zone : {g._collider.Get(), g._colliderTwo.Get(), g._colliderThree.Get()}) {
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->Owner().Layer(), killZone);
    EXPECT_TRUE(zone->isTrigger);
    EXPECT_FALSE(zone->Enabled());
  }
  EXPECT_FALSE(probeFinds()) << "closed grinders kill nothing";
  // The body the bullets hit leads to the grinder by its tag.
  const tf::SceneObject* body = g.Owner().Child(0);
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->CompareTag("rollingGrinder"));
  for (int h = 0; h < g._multiplierHealth; ++h) g.GetHit();
  EXPECT_TRUE(g.IsOpen());
  // The zones are switched on by the hit itself, but the animator needs a frame to act on its
  // trigger.
  Step(2);
  for (tf::BoxCollider* zone : {g._collider.Get(), g._colliderTwo.Get(), g._colliderThree.Get()})
    EXPECT_TRUE(zone->Enabled());
  EXPECT_TRUE(probeFinds());
  EXPECT_TRUE(g._animator->IsInState("open"));
}

TEST_F(MainSceneTest, TheChestOpensItsLidAndBurstsItsCoinsOnTheLastHit) {
  Load({{"level", 1}});
  Step(2);
  std::vector<ChestController*> chests = Active<ChestController>(*Gc()._obstacles.Get());
  ASSERT_FALSE(chests.empty());
  ChestController& chest = *chests[0];
  tf::SceneObject* lid = chest._safeboxGo->Child(4);
  ASSERT_NE(lid, nullptr);
  // The closed pose is copied before the first hit, since the lid's own rotation changes as it
  // opens.
  const tf::Quat closed = lid->transform.LocalRotation();
  std::vector<tf::Rigidbody*> coins;
  chest.money->GetComponentsInChildren<tf::Rigidbody>(coins);
  ASSERT_GE(coins.size(), 6u);
  std::vector<tf::Vec3> before;
  for (auto* c : coins) {
    EXPECT_TRUE(c->isKinematic);
    before.push_back(c->GetTransform().Position());
  }
  // The count is taken once because every hit lowers _health. A loop that compared with the field
  // itself would stop half way: from 6, it would end after 3 hits.
  const int hits = chest._health;
  for (int h = 0; h < hits; ++h) {
    chest.PlayCoinPs();
    // Twenty frames are a third of a second, just longer than the 0.3 s shake of the box, so the
    // next hit starts from rest.
    Step(20);
  }
  EXPECT_TRUE(chest.IsOpen());
  Step(40);
  // For unit rotations the dot product is the cosine of half the angle between them, so a value
  // below 0.9 means a turn of more than about 52 degrees. The absolute value is needed because a
  // quaternion and its negative are the same rotation.
  EXPECT_LT(std::abs(glm::dot(lid->transform.LocalRotation(), closed)), 0.9f) << "the lid swung open";
  int flown = 0;
  for (std::size_t i = 0; i < coins.size(); ++i) {
    EXPECT_FALSE(coins[i]->isKinematic);
    // Half a unit is far more than a coin that merely settled in the box would move.
    if (glm::distance(coins[i]->GetTransform().Position(), before[i]) > 0.5f) ++flown;
  }
  EXPECT_EQ(flown, static_cast<int>(coins.size())) << "every coin piece left the box";
  EXPECT_EQ(chest._safeboxGo->transform.LocalScale(), tf::Vec3(ChestController::kOpenedSafeboxScale));
}

TEST_F(MainSceneTest, EachStagesRoadIsTiledToItsOwnLength) {
  Load({{"level", 1}});
  Step(2);
  const tf::SceneObject& levels = *Gc()._levels.Get();
  std::vector<RoadCreator*> roads;
  // The stages compared are children 1 to 4, the same ones that the level table picks.
  for (std::size_t s = 1; s <= 4; ++s) {
    std::vector<RoadCreator*> inStage;
    // Three of these stages are switched off, so the search has to include inactive objects; the
    // search further down leaves them out and must find the one road on show.
    levels.Child(s)->GetComponentsInChildren<RoadCreator>(inStage, true);
    ASSERT_EQ(inStage.size(), 1u) << "stage " << s;
    roads.push_back(inStage[0]);
  }
  std::vector<RoadCreator*> shown;
  levels.GetComponentsInChildren<RoadCreator>(shown);
  ASSERT_EQ(shown.size(), 1u);
  RoadCreator& active = *shown[0];
  // The tiling follows the road's length: a z scale of 30 with a multiplier of 0.5 repeats the
  // texture 15 times, and the texture is not repeated across the width.
  EXPECT_FLOAT_EQ(active._tilling, active.GetTransform().LocalScale().z * active._tillingMultiplier);
  EXPECT_EQ(active.DrawnTextureScale(), tf::Vec2(1, active._tilling));
  EXPECT_TRUE(active.DrawsOwnMaterial());
  // The stages differ in length, so their tilings differ.
  for (std::size_t a = 0; a < roads.size(); ++a)
    for (std::size_t b = a + 1; b < roads.size(); ++b)
      EXPECT_NE(roads[a]->GetTransform().LocalScale().z, roads[b]->GetTransform().LocalScale().z);
}

}  // namespace
}  // namespace twofold
