// World texts: projection through the main camera, distance scaling, hiding and ordering.
#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/ui/world_text.h"
#include "tests/ui/ui_fixture.h"

namespace tf {
namespace {

using test::UiFixture;

struct WorldTextScene {
  UiFixture f{{1080, 1920}};
  Camera* camera;
  WorldTextScene() {
    test::UiFont();
    Camera::SetScreenSize(1080, 1920);
    SceneObject* o = f.world.CreateObject("camera");
    camera = f.world.AddComponent<Camera>(*o);
    camera->isMain = true;
    camera->fieldOfView = 60;
  }
  WorldText* Add(const char* name, Vec3 at, const char* text, Color color = {}) {
    SceneObject* o = f.world.CreateObject(name);
    o->transform.SetPosition(at);
    auto* t = f.world.AddComponent<WorldText>(*o);
    t->SetText(text);
    t->color = color;
    t->outline = false;
    return t;
  }
};

UiRect Bounds(const UiDrawList& dl, std::size_t first, std::size_t count) {
  UiRect r{Vec2(1e9f), Vec2(-1e9f)};
  for (std::size_t i = first; i < first + count; ++i) {
    r.min = glm::min(r.min, dl.quads[i].min);
    r.max = glm::max(r.max, dl.quads[i].max);
  }
  return r;
}

TEST(WorldText, ProjectsThroughTheMainCameraAndShrinksWithDistance) {
  WorldTextScene s;
  WorldText* t = s.Add("block", {0, 0, 10}, "8");
  const UiDrawList& dl = s.f.Draw();
  ASSERT_EQ(dl.worldTextQuads, 1u);
  const UiRect near = Bounds(dl, 0, 1);
  EXPECT_NEAR(near.Center().x, 540, 8);
  EXPECT_NEAR(near.Center().y, 960, 24);

  // Off to the right and up: tan(30 deg) * 10 is the top edge of the view.
  t->Owner().transform.SetPosition({0, 10 * std::tan(glm::radians(30.0f)) * 0.5f, 10});
  s.f.Draw();
  EXPECT_NEAR(Bounds(dl, 0, 1).Center().y, 960 + 480, 24);

  // Twice as far: half the size; the offset lifts it in the world.
  t->Owner().transform.SetPosition({0, 0, 20});
  s.f.Draw();
  const UiRect far = Bounds(dl, 0, 1);
  EXPECT_NEAR(far.Size().y, near.Size().y * 0.5f, 1);
  t->offset = {0, 2, 0};
  s.f.Draw();
  EXPECT_GT(Bounds(dl, 0, 1).Center().y, far.Center().y + 50);

  // Behind the camera, or with no camera at all: nothing.
  t->Owner().transform.SetPosition({0, 0, -5});
  s.f.Draw();
  EXPECT_EQ(dl.worldTextQuads, 0u);
  t->Owner().transform.SetPosition({0, 0, 10});
  s.camera->SetEnabled(false);
  s.f.Draw();
  EXPECT_TRUE(dl.quads.empty());
}

TEST(WorldText, FarthestFirstThenTheCanvasWithOutlines) {
  WorldTextScene s;
  s.Add("near", {0, 0, 5}, "1", {1, 0, 0, 1});
  s.Add("far", {1, 0, 30}, "2", {0, 1, 0, 1});
  WorldText* mid = s.Add("mid", {-1, 0, 12}, "3", {0, 0, 1, 1});
  mid->outline = true;
  s.f.AddImage(s.f.Centred(nullptr, "hud", {100, 100}), {1, 1, 1, 1});
  const UiDrawList& dl = s.f.Draw();
  ASSERT_EQ(dl.worldTextQuads, 4u);
  ASSERT_EQ(dl.quads.size(), 5u);
  EXPECT_EQ(dl.quads[0].color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(dl.quads[1].color, mid->outlineColor);
  EXPECT_EQ(dl.quads[2].color, (Color{0, 0, 1, 1}));
  EXPECT_EQ(dl.quads[3].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(dl.quads[4].texture, UiTexture::White);

  // Disabled world texts leave the list.
  mid->SetEnabled(false);
  EXPECT_EQ(s.f.ui.WorldTextCount(), 2u);
  s.f.Draw();
  EXPECT_EQ(dl.worldTextQuads, 2u);
}

}  // namespace
}  // namespace tf
