// Every interface element of the start, in-game, end and shop screens, laid out on a 390x844 phone
// and a 540x960 window (CSS pixels), stays at least 16 px inside the screen's edges.
#include <gtest/gtest.h>

#include <sstream>

#include "game/register_game_types.h"
#include "platform/app/engine.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace twofold {
namespace {

constexpr float kMargin = 16;

// Everything under the canvases switched on: every panel, badge and button a player may see.
void ShowEverything(tf::SceneObject& o) {
  o.SetActive(true);
  for (std::size_t i = 0; i < o.ChildCount(); ++i) ShowEverything(*o.Child(i));
}

bool Shows(const tf::SceneObject& o) {
  auto on = [](const tf::Component* c) { return c && c->Enabled(); };
  return on(o.GetComponent<tf::Image>()) || on(o.GetComponent<tf::Text>()) || on(o.GetComponent<tf::Button>());
}

// The elements closer than the margin to an edge, one line each. Bands that span the whole width
// (the shades behind a window, the shop's header, the start screen's tap area) meet the edges by
// design and are left out.
std::string TooClose(tf::World& world, tf::Vec2 screen) {
  std::ostringstream out;
  for (tf::SceneObject* root : world.Roots()) {
    if (!root->GetComponent<tf::Canvas>()) continue;
    ShowEverything(*root);
    root->ForEachInTree(false, [&](const tf::SceneObject& o) {
      const auto* rect = o.GetComponent<tf::RectTransform>();
      if (!rect || !Shows(o) || o.GetComponent<tf::Canvas>()) return;
      const tf::UiRect r = rect->ScreenRect();
      if (r.min.x <= 0.5f && r.max.x >= screen.x - 0.5f) return;
      if (r.min.x < kMargin || r.min.y < kMargin || r.max.x > screen.x - kMargin || r.max.y > screen.y - kMargin)
        out << o.Path() << ": x " << r.min.x << " to " << r.max.x << ", y " << r.min.y << " to " << r.max.y << "\n";
    });
  }
  return out.str();
}

TEST(InterfaceMargins, EveryElementStaysInsideTheMarginOnPhoneAndWindowScreens) {
  RegisterGameTypes();
  for (const char* scene : {"MainScene", "Shop"}) {
    for (const tf::Vec2 screen : {tf::Vec2(390, 844), tf::Vec2(540, 960)}) {
      SCOPED_TRACE(std::string(scene) + " at " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
      tf::EngineConfig config;
      config.assetRoot = "assets";
      tf::Engine engine(config);
      std::string error;
      ASSERT_TRUE(engine.Init(error)) << error;
      engine.SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
      ASSERT_TRUE(engine.StartScene(scene));
      engine.Frame(1.0f / 60);
      EXPECT_EQ(TooClose(engine.GetWorld(), screen), "");
    }
  }
}

}  // namespace
}  // namespace twofold
