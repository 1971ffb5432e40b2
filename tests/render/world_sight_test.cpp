// What world texts can see: fog from the render settings, opaque renderers in front, and the
// interface's world-text layout asking the renderer's sight in a real world.
#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/render/figure_renderer.h"
#include "platform/ui/ui_assets.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/world_text.h"
#include "tests/render/render_test_scene.h"

namespace tf {
namespace {

using test::RenderScene;

struct SightScene : RenderScene {
  // Off the axes, so that every slab of a box is crossed at an angle from a point not at zero.
  const Vec3 eye{0.5f, 1, -3};
  Camera* camera;
  UiSystem& ui;
  UiAssets uiAssets;  // gone before the world, which measures no text while it tears down
  SightScene() : ui(InstallUi(world)) {
    const char* src = std::getenv("TF_SOURCE_DIR");
    uiAssets.LoadFont(std::string(src ? src : ".") + "/assets");
    world.SetModule<UiAssets>(&uiAssets);
    Camera::SetScreenSize(world, 540, 960);
    SceneObject* co = world.CreateObject("camera");
    co->transform.SetPosition(eye);
    co->transform.LookAt(eye + Vec3(0, 0, 10));
    camera = world.AddComponent<Camera>(*co);
    camera->isMain = true;
    camera->farPlane = 500;
  }
  SceneSight& Sight() {
    render.Sight().Begin(*camera);
    return render.Sight();
  }
  WorldText& Label(const char* name, Vec3 at, const char* text) {
    SceneObject* o = world.CreateObject(name);
    o->transform.SetPosition(at);
    auto* t = world.AddComponent<WorldText>(*o);
    t->SetText(text);
    return *t;
  }
  const WorldTextLayout::Label* Placed(const WorldText& t) {
    world.Frame(1.0f / 60);
    return ui.WorldTexts().Find(t);
  }
};

TEST(WorldSight, FogClearsAndHidesAtTheSettingsDistancesAndFollowsThem) {
  SightScene s;
  const RenderSettings& fog = s.render.Settings();
  struct Case {
    float distance, clearance;
  } cases[] = {{fog.fogStart * 0.5f, 1}, {fog.fogStart, 1}, {(fog.fogStart + fog.fogEnd) * 0.5f, 0.5f},
               {fog.fogEnd, 0}, {fog.fogEnd * 2, 0}};
  for (const Case& c : cases)
    EXPECT_NEAR(s.Sight().FogClearance(s.eye + Vec3(0, 0, c.distance)), c.clearance, 1e-4f) << c.distance;
  // A nearer fog: the same point is hidden sooner.
  const float mid = (fog.fogStart + fog.fogEnd) * 0.5f;
  s.render.Settings().fogStart = 5;
  s.render.Settings().fogEnd = mid;
  EXPECT_NEAR(s.Sight().FogClearance(s.eye + Vec3(0, 0, mid)), 0, 1e-4f);
}

TEST(WorldSight, OnlyOpaqueRenderersBetweenTheCameraAndThePointHideIt) {
  SightScene s;
  MeshRenderer& wall = s.AddMesh("wall", builtin::kBox, builtin::kWhite, {0, 1, 10});
  wall.Owner().transform.SetLocalScale({2, 2, 1});
  struct Case {
    const char* what;
    Vec3 point;
    bool hidden;
  } cases[] = {
      {"behind the wall", {0, 1, 20}, true},
      {"behind it, seen past its edge", {3, 1, 20}, false},
      {"behind it, seen past its other edge", {-2.5f, 1, 20}, false},
      {"behind it and lower, seen through it at a slant", {-1.2f, -0.4f, 20}, true},
      {"behind it, seen over its top", {0, 3.5f, 20}, false},
      {"in front of it", {0, 1, 8}, false},
      {"on its face, inside it", {0, 1, 9.6f}, false},
      {"just behind its back face", {0, 1, 10.5f + SceneSight::kNearAnchor * 0.5f}, true},
      {"just off its front face", {0, 1, 9.5f - SceneSight::kNearAnchor * 0.5f}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(s.Sight().Occluded(c.point), c.hidden) << c.what;

  wall.material.asset = s.assets.FindMaterial("glass");
  EXPECT_FALSE(s.Sight().Occluded({0, 1, 20})) << "one sees through glass";
  wall.material.asset = s.assets.FindMaterial(builtin::kWhite);
  wall.SetEnabled(false);
  EXPECT_FALSE(s.Sight().Occluded({0, 1, 20})) << "a disabled renderer hides nothing";
  // Something held right before the eye (the player's gun) hides what lies behind it on screen.
  MeshRenderer& held = s.AddMesh("held", builtin::kBox, builtin::kWhite, s.eye + Vec3(0, 0, 0.7f));
  held.Owner().transform.SetLocalScale(Vec3(0.4f));
  EXPECT_TRUE(s.Sight().Occluded(s.eye + Vec3(0, 0, 20)));
  held.SetEnabled(false);

  // A figure in the way hides nothing: its limbs cover too little.
  SceneObject* man = s.world.CreateObject("man");
  man->transform.SetPosition({0, 0, 10});
  auto* fig = s.world.AddComponent<FigureRenderer>(*man);
  fig->material.asset = s.assets.FindMaterial(builtin::kWhite);
  EXPECT_FALSE(s.Sight().Occluded({0, 1, 20}));
  EXPECT_EQ(s.Sight().OccluderCount(), 0u);
}

TEST(WorldSight, AWorldTextFadesWithTheFogAndGoesBehindAWall) {
  SightScene s;
  const RenderSettings& fog = s.render.Settings();
  WorldText& near = s.Label("near", s.eye + Vec3(0, 0, fog.fogStart * 0.5f), "2");
  WorldText& misty = s.Label("misty", s.eye + glm::normalize(Vec3(-0.1f, 0, 1)) * ((fog.fogStart + fog.fogEnd) * 0.5f), "4");
  WorldText& gone = s.Label("gone", s.eye + Vec3(6, 0, fog.fogEnd + 5), "8");
  const WorldTextLayout::Label* l = s.Placed(near);
  ASSERT_NE(l, nullptr);
  EXPECT_FLOAT_EQ(l->alpha, 1);
  ASSERT_NE(s.ui.WorldTexts().Find(misty), nullptr);
  EXPECT_NEAR(s.ui.WorldTexts().Find(misty)->alpha, 0.5f, 0.02f);
  EXPECT_EQ(s.ui.WorldTexts().Find(gone), nullptr) << "beyond the fog's end: not drawn";
  // The quads carry the fade: the misty text's fill is half as opaque.
  bool halfFaded = false;
  for (std::size_t i = 0; i < s.ui.DrawList().worldTextQuads; ++i)
    halfFaded = halfFaded || std::fabs(s.ui.DrawList().quads[i].color.a - 0.5f) < 0.02f;
  EXPECT_TRUE(halfFaded);

  // A wall goes up in front of the near text: it fades out, then stays out.
  MeshRenderer& wall = s.AddMesh("wall", builtin::kBox, builtin::kWhite, s.eye + Vec3(0, 0, fog.fogStart * 0.25f));
  l = s.Placed(near);
  ASSERT_NE(l, nullptr);
  EXPECT_FALSE(l->wanted);
  EXPECT_GT(l->alpha, 0) << "eases out rather than vanishing in one frame";
  for (int i = 0; i < 12; ++i) s.Placed(near);
  EXPECT_EQ(s.ui.WorldTexts().Find(near)->alpha, 0);
  wall.SetEnabled(false);
  for (int i = 0; i < 12; ++i) s.Placed(near);
  EXPECT_FLOAT_EQ(s.ui.WorldTexts().Find(near)->alpha, 1);
}

}  // namespace
}  // namespace tf
