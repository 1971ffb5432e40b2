// A world with input and the interface installed, a canvas, and helpers to build and touch elements.
#pragma once
#include <cstdlib>
#include <string>

#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_assets.h"
#include "platform/ui/ui_sprites.h"
#include "platform/ui/ui_system.h"

namespace tf::test {

// Sets up a small world in which tests build elements, feed touches and step frames. The fixture
// installs input and the interface into its world, fixes the screen size and makes one canvas for
// the helpers to hang elements on. Draw advances the world by one step of kDt, so touches and
// layout changes made beforehand show in the list it returns.
inline constexpr float kDt = 1.0f / 60;

inline std::string AssetRoot() {
  const char* src = std::getenv("TF_SOURCE_DIR");
  return src ? std::string(src) + "/assets" : std::string("assets");
}

// The bundled font, loaded once per test program, for tests that measure with it directly.
inline const Font& UiFont() {
  static UiAssets assets;
  static const bool loaded = assets.LoadFont(AssetRoot());
  (void)loaded;
  return assets.GetFont();
}

// The game's sprites (config/ui_sprites.json), loaded once per test program.
inline UiAssets& GameSprites() {
  static UiAssets assets;
  static const bool loaded = LoadUiSprites(assets, AssetRoot() + "/config/ui_sprites.json");
  (void)loaded;
  return assets;
}

struct UiFixture {
  UiAssets assets;  // the world's interface assets; declared first, so they outlive its objects
  // Declared ahead of the references because members initialize in declaration order, and both
  // install calls need a constructed world.
  World world;
  Input& input;
  UiSystem& ui;
  SceneObject* canvasObject;
  Canvas* canvas;

  explicit UiFixture(Vec2 screen = {1080, 1920}, float match = 0)
      : input(InstallInput(world).GetInput()), ui(InstallUi(world)) {
    world.SetModule<UiAssets>(&assets);
    input.SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    canvasObject = world.CreateObject("canvas");
    canvas = world.AddComponent<Canvas>(*canvasObject);
    canvas->matchWidthOrHeight = match;
  }

  // Texts measure and draw nothing until the font is loaded, as in an engine whose font failed.
  const Font& LoadFont() {
    assets.LoadFont(AssetRoot());
    return assets.GetFont();
  }

  RectTransform* Element(SceneObject* parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size,
                         Vec2 position = Vec2(0)) {
    // A null parent means the fixture's own canvas object, so top-level elements can be built
    // without naming it.
    SceneObject* o = world.CreateObject(name, parent ? parent : canvasObject);
    auto* rt = world.AddComponent<RectTransform>(*o);
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->size = size;
    rt->SetAnchoredPosition(position);
    return rt;
  }
  // A centred element of `size` at `position` from the centre of its parent.
  RectTransform* Centred(SceneObject* parent, const char* name, Vec2 size, Vec2 position = Vec2(0)) {
    return Element(parent, name, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), size, position);
  }
  Image* AddImage(RectTransform* rt, Color c = {}) {
    Image* i = world.AddComponent<Image>(rt->Owner());
    i->color = c;
    return i;
  }

  // Returns a reference, not a copy: tests keep it across later calls and read the newest frame
  // through it.
  const UiDrawList& Draw() {
    world.Frame(kDt);
    return ui.DrawList();
  }
};

}  // namespace tf::test
