// The gun shop on the real Shop scene: locks by level, buying, equipping, the click guards, and the
// way back to the main scene with the gun bought.
#include <gtest/gtest.h>

#include "game/economy/shop_manager.h"
#include "game/flow/progress_keys.h"
#include "game/shooting/shooter.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/game/game_fixture.h"

namespace twofold {
namespace {

// Runs the shop scene in a fresh engine for each test and checks it through what a player sees and
// what the save holds. OpenShop fills the save, starts the scene and finds the ShopManager, so it
// has to come before any other helper, all of which read through shop_. The helpers reach the
// parts of a case by child index, so reordering a case's children in the scene breaks them. Tests
// act by clicks or direct calls on the manager, then compare sprites, labels and button states
// with the stored values.
class ShopTest : public test::MainSceneTest {
 protected:
  // The shop as a returning player opens it: first-run values, then `stored` over them.
  void OpenShop(const std::vector<std::pair<std::string, int>>& stored) {
    RegisterGameTypes();
    tf::EngineConfig config;
    config.assetRoot = "assets";
    engine_ = std::make_unique<tf::Engine>(config);
    std::string error;
    ASSERT_TRUE(engine_->Init(error)) << error;
    WriteFirstRunValues(Store());
    // Written after the first-run values so that these win, and before the scene starts so that
    // the shop opens on them.
    for (const auto& [k, v] : stored) Store().Write(k, v);
    ASSERT_TRUE(engine_->StartScene("Shop"));
    for (tf::SceneObject* r : W().Roots())
      if (auto* s = r->GetComponentInChildren<ShopManager>(true)) shop_ = s;
    ASSERT_NE(shop_, nullptr);
    Step(2);
  }
  ShopManager& Shop() { return *shop_; }
  tf::SceneObject* Case(int i) { return Shop()._caseElements->Child(static_cast<std::size_t>(i)); }
  // The sprite's name tells the state of a case: "panel" while locked, "case_owned" once bought,
  // "case_equipped" for the gun in use.
  std::string CaseSprite(int i) { return Case(i)->GetComponent<tf::Image>()->sprite->name; }
  bool Locked(int i) { return Case(i)->Child(1)->ActiveSelf(); }
  void Select(int i) { Case(i)->GetComponent<tf::Button>()->Click(); }
  // Tells only whether the button takes clicks; a direct call to BuyBtnClick goes past it, which
  // the tests use to reach the purchase's own checks.
  bool CanBuy() { return Shop()._buyBtn->IsInteractable(); }
  bool CanUse() { return Shop()._useBtn->IsInteractable(); }
  std::string Price() { return Shop()._buyBtn->Owner().GetComponentInChildren<tf::Text>(true)->GetText(); }

  ShopManager* shop_ = nullptr;
};

TEST_F(ShopTest, AFirstRunShowsThePistolEquippedAndEveryOtherGunLocked) {
  OpenShop({});
  EXPECT_EQ(CaseSprite(0), "case_equipped");
  EXPECT_FALSE(Locked(0));
  EXPECT_FALSE(CanBuy());
  EXPECT_FALSE(CanUse());
  for (int i = 1; i < 9; ++i) {
    EXPECT_TRUE(Locked(i)) << i;
    EXPECT_EQ(CaseSprite(i), "panel") << i;
  }
  EXPECT_EQ(Shop()._levelTxt->GetText(), "Level 1");
  EXPECT_EQ(Shop()._coinTxt->GetText(), "0");
  // The children of _showGun follow the order of the cases, so child 0 is the pistol's model.
  EXPECT_TRUE(Shop()._showGun->Child(0)->ActiveSelf());
}

TEST_F(ShopTest, AGunUnlocksAtExactlyItsLevelAndALockedOneCannotBeBoughtWhateverTheCoins) {
  // With 100000 coins money is never the obstacle, so only the level can refuse a purchase here.
  OpenShop({{"level", 5}, {"coin", 100000}});
  EXPECT_FALSE(Locked(1));  // opens at 5
  EXPECT_EQ(Case(1)->GetComponent<tf::Image>()->color, (tf::Color{1, 1, 1, 1}));
  EXPECT_TRUE(Locked(2));   // opens at 10
  Select(2);
  EXPECT_TRUE(Shop()._showGun->Child(2)->ActiveSelf());
  EXPECT_FALSE(Shop()._showGun->Child(0)->ActiveSelf());
  EXPECT_FALSE(CanBuy());
  // A locked gun still shows its price.
  EXPECT_EQ(Price(), std::to_string(Shop()._openCoins[2]));
  // Pressing buy anyway: the purchase checks the lock again.
  Shop()._buyBtn->SetInteractable(true);
  Shop().BuyBtnClick();
  EXPECT_EQ(Store().Read("gunBuy_02"), 0);
  EXPECT_EQ(Store().Read("coin"), 100000);
}

TEST_F(ShopTest, CoinsExactlyEqualToThePriceBuyTheGunWhichThenEquips) {
  OpenShop({{"level", 5}});
  // Taken from the shop's own list, so the test holds when the price is retuned.
  const int price = Shop()._openCoins[1];
  Store().Write("coin", price);
  // The coins were stored after the shop opened, so it has to read them again before the case is
  // selected.
  Shop().SetLevelandCoin();
  Select(1);
  ASSERT_TRUE(CanBuy());
  Shop()._buyBtn->Click();
  EXPECT_EQ(Store().Read("coin"), 0);
  EXPECT_EQ(Store().Read("gunBuy_01"), 1);
  EXPECT_EQ(Shop()._coinTxt->GetText(), "0");
  EXPECT_EQ(CaseSprite(1), "case_owned");
  EXPECT_FALSE(CanBuy());
  EXPECT_TRUE(CanUse());
  EXPECT_EQ(Store().Read("usingGun"), 0);  // buying does not equip
  Shop()._useBtn->Click();
  EXPECT_EQ(Store().Read("usingGun"), 1);
  EXPECT_EQ(CaseSprite(1), "case_equipped");
  // Only one gun is equipped at a time: the pistol falls back to owned.
  EXPECT_EQ(CaseSprite(0), "case_owned");
  EXPECT_FALSE(CanUse());
}

TEST_F(ShopTest, TheFrameFollowsTheTappedCaseAndAnOwnedGunShowsOwnedInsteadOfAPrice) {
  OpenShop({{"level", 12}, {"coin", 5000}});
  // Collects every framed case, so comparing with a one-element list also proves that no other
  // case kept its frame.
  auto framed = [&] {
    std::vector<int> out;
    for (int i = 0; i < 9; ++i)
      if (Case(i)->Child(3)->ActiveInHierarchy()) out.push_back(i);
    return out;
  };
  tf::SceneObject* coinIcon = Shop()._buyBtn->Owner().Child(1);
  EXPECT_EQ(framed(), std::vector<int>{0});
  EXPECT_EQ(Price(), "OWNED");  // the pistol, owned from the start
  EXPECT_FALSE(coinIcon->ActiveSelf());
  // A finger on the revolver's case, as a player taps it.
  const tf::Vec2 at = Case(1)->GetComponent<tf::RectTransform>()->ScreenRect().Center();
  // Press and release fall in separate frames and go through the screen position, unlike Select,
  // which clicks the button component directly.
  In().FingerDown(0, at.x, at.y);
  Step();
  In().FingerUp(0, at.x, at.y);
  Step();
  ASSERT_EQ(Shop().nowOpenCase, 1);
  EXPECT_EQ(framed(), std::vector<int>{1});
  EXPECT_EQ(Price(), "1500");
  EXPECT_TRUE(coinIcon->ActiveSelf());
  Shop()._buyBtn->Click();
  ASSERT_EQ(Store().Read("gunBuy_01"), 1);
  EXPECT_EQ(Price(), "OWNED");  // just bought: no price any more
  EXPECT_FALSE(coinIcon->ActiveSelf());
  Select(2);
  EXPECT_EQ(framed(), std::vector<int>{2});
  EXPECT_EQ(Price(), "3000");
}

TEST_F(ShopTest, UnlockedCasesStandOutOnAnOpaqueBackdropThatFillsEveryGap) {
  OpenShop({{"level", 12}});
  tf::SceneObject* backdrop = nullptr;
  for (tf::SceneObject* r : W().Roots())
    r->ForEachInTree(true, [&](const tf::SceneObject& o) {
      if (o.Name() == "Case Backdrop") backdrop = const_cast<tf::SceneObject*>(&o);
    });
  ASSERT_NE(backdrop, nullptr);
  // Drawn before the cases, opaque, and around all nine of them: the stand cannot show between.
  tf::SceneObject* canvas = backdrop->Parent();
  // Sibling positions can be compared only under one parent; this also ensures that place finds
  // both objects and never returns -1.
  ASSERT_EQ(canvas, Shop()._caseElements->Parent());
  auto place = [&](const tf::SceneObject* o) {
    for (std::size_t i = 0; i < canvas->ChildCount(); ++i)
      if (canvas->Child(i) == o) return static_cast<int>(i);
    return -1;
  };
  EXPECT_LT(place(backdrop), place(Shop()._caseElements.Get()));
  const tf::Color under = backdrop->GetComponent<tf::Image>()->color;
  EXPECT_EQ(under.a, 1.0f);
  const tf::UiRect around = backdrop->GetComponent<tf::RectTransform>()->ScreenRect();
  // Rec. 709 weights, which add up to 1: a white case scores 1, so the backdrop below it must stay
  // under 0.4 to pass the 0.6 gap.
  auto luminance = [](const tf::Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
  for (int i = 0; i < 9; ++i) {
    const tf::UiRect r = Case(i)->GetComponent<tf::RectTransform>()->ScreenRect();
    // Strict comparisons: a case that merely touches the backdrop's edge fails.
    EXPECT_TRUE(r.min.x > around.min.x && r.max.x < around.max.x && r.min.y > around.min.y && r.max.y < around.max.y) << i;
    // An unlocked case is far lighter than what it lies on.
    if (!Locked(i)) {
      EXPECT_GT(luminance(Case(i)->GetComponent<tf::Image>()->color) - luminance(under), 0.6f) << i;
    }
  }
}

TEST_F(ShopTest, BuyingAnOwnedOrUnaffordableGunOrEquippingAnUnownedOneChangesNothing) {
  OpenShop({{"level", 40}, {"coin", 2000}, {"gunBuy_03", 1}});
  Shop()._buyBtn->SetInteractable(true);
  Shop()._useBtn->SetInteractable(true);
  Select(3);  // owned
  Shop().BuyBtnClick();
  EXPECT_EQ(Store().Read("coin"), 2000);
  Select(4);  // not owned, too dear
  EXPECT_FALSE(CanBuy());
  // Called directly, since the button is already disabled: the purchase must refuse by itself.
  Shop().BuyBtnClick();
  Shop().UseBtnClick();
  EXPECT_EQ(Store().Read("coin"), 2000);
  EXPECT_EQ(Store().Read("gunBuy_04"), 0);
  EXPECT_EQ(Store().Read("usingGun"), 0);
}

TEST_F(ShopTest, ACaseOutsideTheNineOrShortListsIgnoreTheClickWithOneLine) {
  OpenShop({{"level", 40}});
  Select(2);
  tf::LogCapture log;
  // One past the last case and one before the first; each is refused with its own log line and the
  // selection stays at 2.
  Shop().ClickCase(9);
  Shop().ClickCase(-1);
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(Shop().nowOpenCase, 2);
  EXPECT_TRUE(Shop()._showGun->Child(2)->ActiveSelf());
  // Five prices still cover index 3, yet the click is refused: the length of the whole list
  // counts, not just the index clicked.
  Shop()._openCoins.resize(5);
  log.Clear();
  Shop().ClickCase(3);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(Shop().nowOpenCase, 2);
}

TEST_F(ShopTest, TheGunBoughtAndEquippedIsTheOneTheNextLevelCreates) {
  OpenShop({{"level", 12}, {"coin", 5000}});
  Select(2);
  Shop()._buyBtn->Click();
  Shop()._useBtn->Click();
  ASSERT_EQ(Store().Read("usingGun"), 2);
  // The back control.
  tf::SceneObject* back = nullptr;
  for (tf::SceneObject* r : W().Roots())
    r->ForEachInTree(true, [&](const tf::SceneObject& o) {
      if (o.Name() == "Back Button") back = const_cast<tf::SceneObject*>(&o);
    });
  ASSERT_NE(back, nullptr);
  back->GetComponent<tf::Button>()->Click();
  Step(2);
  ASSERT_NE(GameController::instance, nullptr);
  // The level's controller exists only after the scene change, so the fixture's pointer is set
  // here, before the first use of Gc().
  gc_ = GameController::instance;
  EXPECT_EQ(Gc().CurrentGun.Id, 2);
  ASSERT_NE(Gc().weapon.Get(), nullptr);
  EXPECT_EQ(Gc().weapon->Owner().Name(), "Gun " + Gc().guns[2].Name);
  // The coins left, 2000, carry over into the main scene along with the gun.
  EXPECT_EQ(Store().Read("coin"), 5000 - 3000);
}

}  // namespace
}  // namespace twofold
