// Interface figures: building the draw list of a full game screen, and a frame with a finger down.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/alloc_counter.h"
#include "platform/camera/camera.h"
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
#include "platform/ui/world_text.h"

namespace tf {
namespace {

constexpr float kDt = 1.0f / 60;

// A game screen: top bar, progress bar, crosshair, upgrade and mission buttons, an end panel with
// a roulette and coin icons: 60 elements with images, 20 texts; 40 world texts over the road.
struct GameScreen {
  UiAssets assets;  // before the world, which points into it
  World world;
  Input& input;
  UiSystem& ui;
  SceneObject* canvas;
  int elements = 0, texts = 0;
  std::vector<Text*> counters;
  std::vector<WorldText*> numbers;

  GameScreen() : input(InstallInput(world).GetInput()), ui(InstallUi(world)) {
    const char* src = std::getenv("TF_SOURCE_DIR");
    assets.LoadFont(src ? std::string(src) + "/assets" : "assets");
    LoadUiSprites(assets, (src ? std::string(src) + "/assets" : std::string("assets")) + "/config/ui_sprites.json");
    world.SetModule<UiAssets>(&assets);
    input.SetScreenSize(1080, 2400);
    Camera::SetScreenSize(world, 1080, 2400);
    canvas = world.CreateObject("canvas");
    world.AddComponent<Canvas>(*canvas)->matchWidthOrHeight = 0.5f;
    SceneObject* cam = world.CreateObject("camera");
    cam->transform.SetPosition({0, 8, -6});
    cam->transform.SetLocalEuler({35, 0, 0});
    world.AddComponent<Camera>(*cam)->isMain = true;

    const char* sprites[] = {"panel", "pill", "coin", "slot", "lock", "star", "bar", "circle", "check", "gun"};
    // 15 rows of 4 elements: a sliced panel with a button, an icon, a slider bar and its fill.
    for (int row = 0; row < 15; ++row) {
      RectTransform* panel = Element(canvas, {0.5f, 1}, {0.5f, 1}, {900, 110}, {0, -80.0f - row * 120});
      Image* img = Img(panel, "panel");
      img->type = ImageType::Sliced;
      world.AddComponent<Button>(panel->Owner());
      Img(Element(&panel->Owner(), {0, 0.5f}, {0, 0.5f}, {90, 90}, {60, 0}), sprites[row % 10]);
      RectTransform* bar = Element(&panel->Owner(), {1, 0.5f}, {1, 0.5f}, {300, 30}, {-200, 0});
      Img(bar, "bar")->type = ImageType::Sliced;
      RectTransform* fill = Element(&bar->Owner(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
      Img(fill, "bar")->color = {1, 0.8f, 0.2f, 1};
      auto* slider = world.AddComponent<Slider>(bar->Owner());
      slider->fillRect = fill;
      slider->SetMaxValue(100);
      slider->SetValue(row * 7.0f);
      if (row % 5 == 0) world.AddComponent<CanvasGroup>(panel->Owner())->SetAlpha(0.9f);
      // 20 texts: every row has a label, five have a second (price) text.
      for (int k = 0; k < (row % 3 == 0 ? 2 : 1); ++k) {
        if (texts == 20) break;
        RectTransform* label = Element(&panel->Owner(), {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 60}, {-80.0f + k * 200, 0});
        auto* t = world.AddComponent<Text>(label->Owner());
        t->fontSize = 44;
        t->outline = k == 0;
        t->SetNumber(row * 130, "Level ");
        counters.push_back(t);
        ++texts;
      }
    }
    for (int i = 0; i < 40; ++i) {
      SceneObject* o = world.CreateObject("stickman");
      o->transform.SetPosition({(i % 8) - 3.5f, 1.2f, 2.0f + i * 1.5f});
      auto* wt = world.AddComponent<WorldText>(*o);
      wt->SetNumber(2 << (i % 11));
      numbers.push_back(wt);
    }
  }

  RectTransform* Element(SceneObject* parent, Vec2 anchor, Vec2 pivot, Vec2 size, Vec2 pos) {
    SceneObject* o = world.CreateObject("e", parent);
    auto* rt = world.AddComponent<RectTransform>(*o);
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->size = size;
    rt->SetAnchoredPosition(pos);
    return rt;
  }
  Image* Img(RectTransform* rt, const char* sprite) {
    ++elements;
    Image* i = world.AddComponent<Image>(rt->Owner());
    i->SetSprite(assets.FindSprite(sprite));
    return i;
  }
  // What the game changes every frame: a counter, a few stickman numbers.
  void Animate(int frame) {
    counters[frame % counters.size()]->SetNumber(frame);
    numbers[frame % numbers.size()]->SetNumber(frame & 1023);
  }
};

void BM_BuildGameScreenDrawList(benchmark::State& state) {
  GameScreen s;
  for (int i = 0; i < 10; ++i) s.world.Frame(kDt);
  int frame = 0;
  const std::size_t before = bench::AllocationCount();
  for (auto _ : state) {
    s.Animate(frame++);
    s.ui.BuildDrawList(s.world);
    benchmark::DoNotOptimize(s.ui.DrawList().quads.data());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["allocs/frame"] = static_cast<double>(bench::AllocationCount() - before) / n;
  state.counters["quads"] = static_cast<double>(s.ui.DrawList().quads.size());
  state.counters["worldTextQuads"] = static_cast<double>(s.ui.DrawList().worldTextQuads);
  state.counters["elements"] = s.elements;
  state.counters["texts"] = s.texts;
  state.counters["worldTexts"] = static_cast<double>(s.numbers.size());
}
BENCHMARK(BM_BuildGameScreenDrawList)->Unit(benchmark::kMicrosecond);

// A whole world frame with a finger held on the screen and dragging: press routing hit-tests
// the screen every frame on top of building the list.
void BM_FrameWithFingerDown(benchmark::State& state) {
  GameScreen s;
  s.input.FingerDown(1, 540, 1500);
  for (int i = 0; i < 10; ++i) s.world.Frame(kDt);
  int frame = 0;
  const std::size_t before = bench::AllocationCount();
  for (auto _ : state) {
    s.Animate(frame);
    s.input.FingerMove(1, 540.0f + (frame % 50), 1500);
    ++frame;
    s.world.Frame(kDt);
  }
  state.counters["allocs/frame"] = static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWithFingerDown)->Unit(benchmark::kMicrosecond);

// Painting the whole sprite atlas: what the first drawn frame pays (a headless run never paints).
void BM_PaintSpriteAtlas(benchmark::State& state) {
  const char* src = std::getenv("TF_SOURCE_DIR");
  UiAssets assets;
  LoadUiSprites(assets, (src ? std::string(src) + "/assets" : std::string("assets")) + "/config/ui_sprites.json");
  UiAtlas atlas;
  for (auto _ : state) {
    PaintUiSprites(atlas, assets.SpriteRecipes());
    benchmark::DoNotOptimize(atlas.pixels.data());
  }
  state.counters["sprites"] = static_cast<double>(assets.Sprites().size());
}
BENCHMARK(BM_PaintSpriteAtlas)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tf

BENCHMARK_MAIN();
