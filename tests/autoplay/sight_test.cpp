// The bot's eyes on the real main scene: what the scene's fog hides or an obstacle stands in front
// of is neither seen nor chosen, and a nearer fog shows less.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_creator.h"
#include "game/flow/game_controller.h"
#include "game/obstacles/hex_control.h"
#include "platform/app/engine.h"
#include "platform/camera/camera.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/render/atmosphere.h"
#include "platform/render/render_system.h"
#include "tests/autoplay/bot_run.h"

namespace twofold {
namespace {

bool Holds(const View& v, const tf::SceneObject* o) {
  for (const Sighting& s : v.sightings)
    if (s.object.Get() == o) return true;
  return false;
}

const tf::SceneObject* Chosen(const View& v) {
  const int pick = ChooseTarget(v, tf::Ref<tf::SceneObject>());
  return pick < 0 ? nullptr : v.sightings[static_cast<std::size_t>(pick)].object.Get();
}

// Moves an object and re-places its colliders at once, so looks in the same frame see it there.
void Place(tf::SceneObject& o, const tf::Vec3& at) {
  o.transform.SetPosition(at);
  std::vector<tf::Collider*> colliders;
  o.GetComponentsInChildren(colliders);
  for (tf::Collider* c : colliders)
    if (c->Enabled()) {
      c->SetEnabled(false);
      c->SetEnabled(true);
    }
}

TEST(BotSight, TheSceneSetsTheFogTheBotSeesBy) {
  test::BotRun run;
  run.seconds = 1;
  bool checked = false;
  run.afterFrame = [&](tf::AppLoop& loop) {
    if (checked) return;
    tf::World& w = loop.GetEngine().GetWorld();
    const tf::Atmosphere* a = nullptr;
    for (tf::SceneObject* root : w.Roots())
      if (!a) a = root->GetComponentInChildren<tf::Atmosphere>();
    ASSERT_NE(a, nullptr) << "the main scene has its atmosphere";
    const tf::RenderSettings& s = w.GetModule<tf::RenderSystem>()->Settings();
    EXPECT_EQ(s.fogStart, a->fogStart);
    EXPECT_EQ(s.fogEnd, a->fogEnd);
    EXPECT_EQ(s.skyHorizon.g, a->skyHorizon.g);
    checked = true;
  };
  ASSERT_EQ(run.Run(), 0);
  EXPECT_TRUE(checked);
}

// A fixture on the running level: every enemy but two is switched off; the one nearer the squad
// stands a little farther from the camera than the other, and the fog is set to end between them.
TEST(BotSight, TheFoggedOrWalledNearestEnemyIsNeverChosen) {
  test::BotRun run;
  run.seed = 4;
  run.seconds = 14;
  int stage = 0;
  run.afterFrame = [&](tf::AppLoop& loop) {
    tf::Engine& e = loop.GetEngine();
    tf::World& w = e.GetWorld();
    GameController* gc = GameController::instance;
    const tf::Camera* camera = tf::Camera::Main(w);
    if (stage > 0 || !gc || !gc->isGaming || w.GetTime().time < 8 || !camera || !gc->_enemyCreator.Get()) return;
    tf::SceneObject& spawner = gc->_enemyCreator->Owner();
    std::vector<tf::SceneObject*> living;
    for (std::size_t i = 0; i < spawner.ChildCount(); ++i) {
      tf::SceneObject* o = spawner.Child(i);
      const auto* enemy = o->GetComponent<EnemyController>();
      if (o->ActiveInHierarchy() && enemy && enemy->isAlive) living.push_back(o);
    }
    if (living.size() < 2) return;
    stage = 1;
    for (std::size_t i = 2; i < living.size(); ++i) living[i]->SetActive(false);
    tf::SceneObject& nearest = *living[0];
    tf::SceneObject& other = *living[1];

    // On the road ahead: the squad runs toward +z, the camera behind it.
    const tf::Vec3 squad = gc->curStickmanGroup->transform.Position();
    const tf::Vec3 eye = camera->Owner().transform.Position();
    Place(nearest, squad + tf::Vec3(0, 0, 12));
    Place(other, squad + tf::Vec3(3.9f, 0, 11.5f));
    ScreenView eyes;
    View v;
    tf::RenderSettings& fog = w.GetModule<tf::RenderSystem>()->Settings();
    const tf::RenderSettings kept = fog;
    fog.fogStart = 0;
    fog.fogEnd = 500;
    eyes.Look(w, *gc, v);
    ASSERT_TRUE(Holds(v, &nearest) && Holds(v, &other)) << "in clear air both show";
    EXPECT_EQ(Chosen(v), &nearest) << "and the one nearer the squad is shot first";

    // A fog that hides the nearer one's head but not the other's.
    tf::Vec3 aim;
    ASSERT_TRUE(AimPoint(SightKind::Enemy, nearest, aim));
    const float far = glm::length(aim - eye);
    ASSERT_TRUE(AimPoint(SightKind::Enemy, other, aim));
    const float near = glm::length(aim - eye);
    ASSERT_LT(near, far - 0.05f) << "the fixture needs the other enemy nearer the camera";
    fog.fogEnd = (near + far) / 2 / kSeenThroughFog;
    eyes.Look(w, *gc, v);
    EXPECT_FALSE(Holds(v, &nearest)) << "in the fog at " << far << " units";
    EXPECT_TRUE(Holds(v, &other)) << "in view at " << near << " units";
    EXPECT_EQ(Chosen(v), &other);

    // Clear air again, and a wall of blocks between the camera and the nearer one.
    fog.fogEnd = 500;
    std::vector<tf::SceneObject*> blocks;
    gc->_obstacles->ForEachInTree(false, [&](const tf::SceneObject& o) {
      const auto* hex = o.GetComponent<HexControl>();
      if (hex && !hex->Opened() && o.ActiveInHierarchy() && blocks.size() < 2) blocks.push_back(const_cast<tf::SceneObject*>(&o));
    });
    ASSERT_EQ(blocks.size(), 2u) << "the layout has blocks to build a wall of";
    ASSERT_TRUE(AimPoint(SightKind::Enemy, nearest, aim));
    const tf::Vec3 onLine = eye + (aim - eye) * 0.8f;
    for (std::size_t k = 0; k < blocks.size(); ++k)
      Place(*blocks[k], onLine + tf::Vec3(-0.6f + 1.2f * static_cast<float>(k), -0.7f, 0));
    eyes.Look(w, *gc, v);
    EXPECT_FALSE(Holds(v, &nearest)) << "behind the wall";
    EXPECT_TRUE(Holds(v, &other));
    EXPECT_EQ(Chosen(v), &other) << "an enemy in view outranks the blocks";
    fog = kept;
    stage = 2;
  };
  ASSERT_EQ(run.Run(), 0);
  EXPECT_EQ(stage, 2) << "the level reached a moment with two enemies running";
}

TEST(BotSight, ANearerFogShowsLess) {
  test::BotRun run;
  run.seed = 2;
  run.seconds = 30;
  long clear = 0, fogged = 0, looks = 0;
  run.afterFrame = [&](tf::AppLoop& loop) {
    tf::World& w = loop.GetEngine().GetWorld();
    GameController* gc = GameController::instance;
    const tf::Camera* camera = tf::Camera::Main(w);
    if (!gc || !gc->isGaming || !camera) return;
    ScreenView eyes;
    View v;
    tf::RenderSettings& fog = w.GetModule<tf::RenderSystem>()->Settings();
    const tf::RenderSettings kept = fog;
    eyes.Look(w, *gc, v);
    clear += static_cast<long>(v.sightings.size());
    fog.fogStart = 5;
    fog.fogEnd = 20;
    eyes.Look(w, *gc, v);
    fogged += static_cast<long>(v.sightings.size());
    const tf::Vec3 eye = camera->Owner().transform.Position();
    for (const Sighting& s : v.sightings)
      ASSERT_LT(fog.FogAt(glm::length(s.world - eye)), kSeenThroughFog) << "seen through the near fog";
    fog = kept;
    ++looks;
  };
  ASSERT_EQ(run.Run(), 0);
  ASSERT_GT(looks, 100);
  EXPECT_GT(clear, 0);
  EXPECT_LT(fogged * 2, clear) << "a fog ending at 20 units hides most of what shows at the scene's own";
}

}  // namespace
}  // namespace twofold
