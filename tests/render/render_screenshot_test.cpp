// Draws the demo scene in a real window and checks known pixels of the screenshot it writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "platform/app/native_window.h"
#include "platform/core/world.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/render_assets.h"
#include "platform/render/render_system.h"
#include "tests/fixtures/demo/demo_scene.h"
#include "tests/fixtures/demo/game_look.h"

#include "tests/support/screenshot_image.h"

namespace tf {
namespace {

using test::Near;

// Projects a world point to pixels with y counted up from the bottom. Dividing by w gives -1 to 1
// across the screen, so 0 lands at pixel 270 of a 540-wide view. The point must lie in front of
// the camera.
Vec2 ToPixel(const RenderView& v, const Vec3& world) {
  const Vec4 c = v.ViewProjection() * Vec4(world, 1);
  return {(c.x / c.w + 1) * 0.5f * static_cast<float>(v.width), (c.y / c.w + 1) * 0.5f * static_cast<float>(v.height)};
}

TEST(RenderScreenshot, DemoSceneHasItsSkyPanelSpriteFiguresAndLitFaces) {
  NativeWindowOptions options;
  options.title = "render screenshot";
  options.vsync = false;
  auto window = NativeWindow::Open(options);
  // A machine without a display skips the test, whereas a window whose context can't run the
  // renderer fails it.
  if (!window)
    GTEST_SKIP() << "no display to open a window on; run under xvfb-run -a -s \"-screen 0 1080x1920x24\"";
  GlRenderer gl;
  ASSERT_TRUE(gl.Init(NativeWindow::GetProcAddress)) << "GL context cannot run the renderer";
  int w = 0, h = 0;
  window->FramebufferSize(w, h);
  ASSERT_GT(w, 0);

  RenderAssets assets;
  demo::LoadGameLook(assets);
  World world;
  demo::DemoScene demo;
  demo::BuildDemoScene(world, assets, demo, w, h);
  RenderSystem& render = RenderSystem::Install(world, assets);
  // With a backend set, world.Frame also draws the picture, so the loop below has no submit call
  // of its own.
  render.SetBackend(&gl);
  render.SetViewport(w, h);
  render.SetUiDrawList(&demo.ui);
  render.SetParticleDrawList(&demo.particles);
  gl.SetFontAtlas(&demo.font);
  gl.SetSpriteAtlas(&demo.sprites);

  const std::string path = "render_demo.png";
  constexpr int kFrames = 3;
  for (int i = 0; i < kFrames; ++i) {
    window->PollEvents();
    world.Frame(1.0f / 60);
    // The picture must be read before the swap, since the back buffer's contents are undefined
    // afterwards.
    if (i == kFrames - 1) {
      ASSERT_TRUE(gl.Screenshot(path, w, h));
    }
    window->Swap();
  }
  const FrameStats& stats = render.Stats();
  // Many instances in few draw calls shows that objects sharing a mesh and material are batched.
  EXPECT_GT(stats.instances, 100);
  EXPECT_LE(stats.drawCalls, 40);

  // Read the file back: it must be the picture the right way up.
  test::ScreenImage img;
  ASSERT_TRUE(img.Load(path)) << "cannot read back " << path;
  ASSERT_EQ(img.width, w);
  ASSERT_EQ(img.height, h);

  // The expected colours come from the view and settings of the frame that was captured.
  const RenderFrame& f = render.LastFrame();
  // The sky at the top centre, as the gradient gives it for that pixel's view direction.
  {
    // The centre of the second pixel row from the top: 958.5 in a 960-high window.
    const float x = w * 0.5f, y = h - 1.5f;
    const Mat4 inv = glm::inverse(f.view.ViewProjection());
    const Vec2 ndc{x / w * 2 - 1, y / h * 2 - 1};
    // Takes the same screen point back to the far and near planes. After each is divided by its w,
    // the difference is the view ray through that pixel, and its y picks the sky colour.
    const Vec4 fa = inv * Vec4(ndc, 1, 1), ne = inv * Vec4(ndc, -1, 1);
    const Vec3 dir = glm::normalize(Vec3(fa) / fa.w - Vec3(ne) / ne.w);
    EXPECT_TRUE(Near(img.At(x, y), f.settings.SkyColor(dir.y), 3.0f / 255)) << "sky at the top";
  }
  EXPECT_TRUE(Near(img.At(demo.panelCenter.x, demo.panelCenter.y), demo.panelColor, 2.0f / 255)) << "overlay panel";
  EXPECT_TRUE(Near(img.At(demo.spriteCenter.x, demo.spriteCenter.y), demo.spriteTexel, 3.0f / 255))
      << "sprite quad shows the atlas's top-left block";
  // The top of the slab, facing up: its colour under ambient and sun.
  {
    const Vec2 p = ToPixel(f.view, demo.slabTop);
    const RenderSettings& s = f.settings;
    // The light direction points the way the light travels, so it is negated before comparing it
    // with the upward normal. Light falling straight down gives 1, light at 45 degrees about 0.71,
    // and light from below is held at 0.
    const float sun = std::max(0.0f, glm::dot(Vec3(0, 1, 0), -glm::normalize(s.lightDirection)));
    const Color& base = demo.slabMaterial->color;
    // A channel can't be stored above 1, so the sum is capped: base 0.9 with ambient 0.5 and
    // sunlight 0.7 gives 1.08, shown as 1.
    const Color lit{std::min(1.0f, base.r * (s.skyAmbient.r + s.lightColor.r * sun)),
                    std::min(1.0f, base.g * (s.skyAmbient.g + s.lightColor.g * sun)),
                    std::min(1.0f, base.b * (s.skyAmbient.b + s.lightColor.b * sun)), 1};
    EXPECT_TRUE(Near(img.At(p.x, p.y), lit, 4.0f / 255)) << "lit top face";
  }
  {
    const Vec2 p = ToPixel(f.view, demo.stickmanHead);
    const Color c = img.At(p.x, p.y);
    // Only asks for clearly more blue than red, so the exact shading on the head doesn't matter.
    EXPECT_GT(c.b, c.r + 0.2f) << "a squad figure's head is drawn where the camera puts it";
  }
  EXPECT_GT(img.DistinctColours(), 500u) << "the picture is not uniform";
}

}  // namespace
}  // namespace tf
