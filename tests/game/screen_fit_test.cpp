// The boxes whose numbers grow (coin counters, upgrade cards, mission rows, the collects, the shop's
// cases and buy button) laid out at the largest values the progress store can hold, on a phone and
// a window: every text stays inside its own box and covers no icon, badge or other text of its box.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "game/economy/shop_manager.h"
#include "game/register_game_types.h"
#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/progress_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "tests/game/game_fixture.h"

namespace twofold {
namespace {

// Glyphs reach a little past their advance box (side bearings, outlines): what a text may exceed
// its own box by, as a share of its font size, and what two neighbours may share, in pixels.
constexpr float kBearing = 0.12f;
constexpr float kTouch = 1.0f;

bool Overlap(const tf::UiRect& a, const tf::UiRect& b) {
  return a.min.x < b.max.x - kTouch && b.min.x < a.max.x - kTouch && a.min.y < b.max.y - kTouch &&
         b.min.y < a.max.y - kTouch;
}

bool IsAncestor(const tf::SceneObject& a, const tf::SceneObject& of) {
  for (const tf::SceneObject* p = of.Parent(); p; p = p->Parent())
    if (p == &a) return true;
  return false;
}

bool Inside(const tf::UiRect& inner, const tf::UiRect& outer) {
  return inner.min.x >= outer.min.x - kTouch && inner.max.x <= outer.max.x + kTouch &&
         inner.min.y >= outer.min.y - kTouch && inner.max.y <= outer.max.y + kTouch;
}

// What a text is written on: a surface that holds it whole, or the bar it counts along.
bool WrittenOn(const tf::SceneObject& text, const tf::UiRect& textRect, const tf::SceneObject& image,
               const tf::UiRect& imageRect) {
  if (Inside(textRect, imageRect)) return true;
  const tf::SceneObject* bar = text.Parent();
  return bar && bar->GetComponent<tf::Slider>() && IsAncestor(*bar, image);
}

struct Shown {
  const tf::SceneObject* object;
  tf::UiRect rect;
  const tf::Text* text;  // null for an image
};

// What a player sees of a box: every active image and every text with something to show.
std::vector<Shown> ShownIn(const tf::SceneObject& box) {
  std::vector<Shown> out;
  box.ForEachInTree(false, [&](const tf::SceneObject& o) {
    const auto* rect = o.GetComponent<tf::RectTransform>();
    if (!rect) return;
    if (const auto* t = o.GetComponent<tf::Text>(); t && t->Enabled() && !t->GetText().empty())
      out.push_back({&o, t->LaidOutRect(rect->ScreenFrame()), t});
    else if (const auto* img = o.GetComponent<tf::Image>(); img && img->Enabled() && img->color.a > 0.05f)
      out.push_back({&o, rect->ScreenRect(), nullptr});
  });
  return out;
}

// One line per fault: a text out of its own box, or a text over something else of the box.
std::string Faults(const tf::SceneObject& box) {
  std::ostringstream out;
  const std::vector<Shown> shown = ShownIn(box);
  for (const Shown& s : shown) {
    if (!s.text) continue;
    const tf::UiRect own = s.object->GetComponent<tf::RectTransform>()->ScreenRect();
    const float slack = kBearing * s.text->fontSize * own.Size().y / std::max(1.0f, s.object->GetComponent<tf::RectTransform>()->RectSize().y);
    if (s.rect.min.x < own.min.x - slack || s.rect.max.x > own.max.x + slack)
      out << s.object->Path() << ": \"" << s.text->GetText() << "\" runs out of its box (x " << s.rect.min.x << " to "
          << s.rect.max.x << " in " << own.min.x << " to " << own.max.x << ")\n";
    for (const Shown& other : shown) {
      if (&other == &s || IsAncestor(*other.object, *s.object) || other.object == s.object) continue;
      if (!other.text && (IsAncestor(*s.object, *other.object) || WrittenOn(*s.object, s.rect, *other.object, other.rect)))
        continue;
      if (Overlap(s.rect, other.rect))
        out << s.object->Path() << ": \"" << s.text->GetText() << "\" covers " << other.object->Path() << "\n";
    }
  }
  return out.str();
}

class ScreenFit : public ::testing::TestWithParam<tf::Vec2> {
 protected:
  void Start(const char* scene, const std::vector<std::pair<const char*, int>>& stored) {
    RegisterGameTypes();
    tf::EngineConfig config;
    config.assetRoot = "assets";
    engine_ = std::make_unique<tf::Engine>(config);
    std::string error;
    ASSERT_TRUE(engine_->Init(error)) << error;
    engine_->SetScreenSize(static_cast<int>(GetParam().x), static_cast<int>(GetParam().y));
    for (const auto& [k, v] : stored) engine_->Store().Write(k, v);
    ASSERT_TRUE(engine_->StartScene(scene));
    Step(3);
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->Frame(1.0f / 60);
  }
  void ExpectFits(const tf::SceneObject* box) {
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Faults(*box), "");
  }
  std::unique_ptr<tf::Engine> engine_;
};

// The most the store holds: coins and prices at the top of the range, fire rate at its maximum,
// damage and mission levels whose prices, targets and rewards saturate.
const std::vector<std::pair<const char*, int>> kLargest = {
    {"level", 100000000},         {"coin", INT_MAX},
    {"fireRate", 21},             {"damage", INT_MAX},
    {"killerMission", INT_MAX},   {"killerMissionLevel", INT_MAX},
    {"shooterMission", INT_MAX},  {"shooterMissionLevel", 42949672},
    {"winnerMission", INT_MAX},   {"winnerMissionLevel", 99999},
    {"gunBuy_00", 1},             {"gunBuy_01", 1},
    {"usingGun", 0},
};

TEST_P(ScreenFit, TheStartScreenAndMissionsHoldTheirLargestNumbers) {
  Start("MainScene", kLargest);
  GameController& gc = *GameController::instance;
  ASSERT_TRUE(gc.fireRateMaxGo->ActiveSelf());
  gc.OpenMissionPanel();
  Step(2);
  for (const tf::Ref<tf::Text>& coin : gc._totalCoinAmount) ExpectFits(coin->Owner().Parent());
  ExpectFits(&gc.fireRateBtn->Owner());
  ExpectFits(&gc.damageBtn->Owner());
  for (tf::SceneObject* row : {gc._killer.Get(), gc._shooter.Get(), gc._winner.Get()}) {
    ASSERT_TRUE(row->Child(4)->ActiveSelf()) << row->Path();
    ExpectFits(row);
  }
  // The values are what a player reads in the short form, not cut-off digits.
  EXPECT_EQ(gc._totalCoinAmount[0]->GetText(), "2.1B");
  EXPECT_EQ(gc.damageGoldAmount->GetText(), "2.1B");
  EXPECT_EQ(gc.damageLvlTxt->GetText(), "Level 2.1B");
}

TEST_P(ScreenFit, AClaimButtonLeavesItsProgressBarInSightAndTheKillIconIsNoCross) {
  Start("MainScene", kLargest);
  GameController& gc = *GameController::instance;
  gc.OpenMissionPanel();
  Step(2);
  for (tf::SceneObject* row : {gc._killer.Get(), gc._shooter.Get(), gc._winner.Get()}) {
    SCOPED_TRACE(row->Path());
    tf::SceneObject* claim = row->Child(4);
    ASSERT_TRUE(claim->ActiveInHierarchy());
    // Its pulse included: the claim button at its largest.
    claim->transform.SetLocalScale(tf::Vec3(1.08f, 1.08f, 1));
    const tf::UiRect bar = row->Child(1)->GetComponent<tf::RectTransform>()->ScreenRect();
    EXPECT_FALSE(Overlap(claim->GetComponent<tf::RectTransform>()->ScreenRect(), bar));
  }
  // The row's icon disc is its last child; a cross reads as "close" or "wrong".
  tf::SceneObject* killer = gc._killer.Get();
  const tf::Image* icon = killer->Child(killer->ChildCount() - 1)->Child(0)->GetComponent<tf::Image>();
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(icon->sprite);
  EXPECT_NE(icon->sprite->name, "cross");
}

TEST_P(ScreenFit, TheEndScreensHoldTheirLargestRewards) {
  for (const bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "lost");
    Start("MainScene", kLargest);
    GameController& gc = *GameController::instance;
    gc.StartGame();
    Step(1);
    won ? gc.GameWin() : gc.GameOver();
    Step(90);
    ASSERT_TRUE(gc._gameWinPanel->ActiveInHierarchy());
    EXPECT_EQ(gc.doubleCollectTxt->GetText(), "2.1B");
    ExpectFits(&gc.doubleCollectCoinBtn->Owner());
    ExpectFits(&gc.coinDefaultBtn->Owner());
    ExpectFits(gc._totalCoinAmount[1]->Owner().Parent());
  }
}

TEST_P(ScreenFit, TheShopHoldsItsLargestNumbersOwnedOrForSale) {
  Start("Shop", kLargest);
  ShopManager* shop = nullptr;
  for (tf::SceneObject* r : engine_->GetWorld().Roots())
    if (!shop) shop = r->GetComponentInChildren<ShopManager>(true);
  ASSERT_NE(shop, nullptr);
  for (int gun : {0, 8}) {
    SCOPED_TRACE(gun);
    shop->ClickCase(gun);
    Step(1);
    ExpectFits(&shop->_buyBtn->Owner());
    ExpectFits(shop->_coinTxt->Owner().Parent());
    for (std::size_t i = 0; i < 9; ++i) ExpectFits(shop->_caseElements->Child(i));
  }
}

INSTANTIATE_TEST_SUITE_P(PhoneAndWindow, ScreenFit, ::testing::Values(tf::Vec2(390, 844), tf::Vec2(540, 960)),
                         [](const auto& info) { return info.index == 0 ? std::string("Phone") : std::string("Window"); });

}  // namespace
}  // namespace twofold
