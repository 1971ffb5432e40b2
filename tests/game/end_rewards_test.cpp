// The end screen on the real main scene: coin arithmetic, the roulette, the collects and their
// latch, the coin flight into the counter and the reload, and the gun-part track.
#include <gtest/gtest.h>

#include <string>

#include "game/economy/coins.h"
#include "platform/core/log.h"
#include "platform/store/memory_store_backend.h"
#include "platform/store/progress_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "tests/game/game_fixture.h"

namespace twofold {
namespace {

using test::MainSceneTest;
constexpr int kMax = coins::kMax;

TEST(Coins, SumsAndProductsSaturateInsteadOfOverflowing) {
  struct Case {
    std::int64_t a, b;
    int sum, product;
  };
  const Case cases[] = {
      {150, 3, 153, 450},
      {kMax, 1, kMax, kMax},
      {kMax - 100, 150, kMax, kMax},
      {20'000'000, 150, 20'000'150, kMax},  // a level reward past the top
      {kMax, kMax, kMax, kMax},
      {-5, 150, 145, 0},  // a negative level pays nothing rather than taking coins
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(coins::Add(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(coins::Times(c.a, c.b), c.product) << c.a << " x " << c.b;
  }
  EXPECT_EQ(coins::Spend(130, 130), 0);
  EXPECT_EQ(coins::Spend(kMax, 90), kMax - 90);
}

TEST(Coins, AStoredNegativeTotalReadsZeroWithOneLogLine) {
  tf::MemoryStoreBackend backend;
  tf::ProgressStore store(backend);
  store.Write("coin", -40);
  tf::LogCapture log;
  EXPECT_EQ(coins::ReadCoins(store), 0);
  EXPECT_EQ(coins::ReadCoins(store), 0);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(store.Read("coin"), 0);
  EXPECT_EQ(coins::Credit(store, 150), 150);
  store.Write("coin", kMax - 1);
  EXPECT_EQ(coins::Credit(store, 750), kMax);
}

struct ArrowCase {
  float x;
  int multiplier;
};
class Roulette : public MainSceneTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(Roulette, TheArrowPicksTheMultiplierOfItsZone) {
  const ArrowCase c = GetParam();
  Load({{"level", 1}});
  Step(2);
  Gc().arrow->transform.SetLocalPosition({c.x, 82, 0});
  Step();
  EXPECT_EQ(Gc().rouletteMultiplier, c.multiplier) << "x = " << c.x;
  EXPECT_EQ(Gc()._labelCollectCoinTxt->GetText(), std::to_string(c.multiplier) + "X");
  EXPECT_EQ(Gc().doubleCollectTxt->GetText(), std::to_string(150 * c.multiplier));
}
INSTANTIATE_TEST_SUITE_P(
    Zones, Roulette,
    ::testing::Values(ArrowCase{0, 5}, ArrowCase{100, 4}, ArrowCase{-100, 4}, ArrowCase{200, 3}, ArrowCase{-200, 3},
                      ArrowCase{300, 2}, ArrowCase{-300, 2}, ArrowCase{275, 3}, ArrowCase{-276, 2}, ArrowCase{-275, 2},
                      ArrowCase{-170, 2}, ArrowCase{-50, 2}, ArrowCase{50, 2}, ArrowCase{170, 2}, ArrowCase{280, 2},
                      ArrowCase{360, 2}, ArrowCase{-360, 2}, ArrowCase{500, 2}, ArrowCase{49.9f, 5},
                      // just inside each bound, on both sides of the centre
                      ArrowCase{-50.5f, 4}, ArrowCase{50.5f, 4}, ArrowCase{-169.5f, 4}, ArrowCase{169.5f, 4},
                      ArrowCase{-170.5f, 3}, ArrowCase{170.5f, 3}, ArrowCase{-274.5f, 3}, ArrowCase{279.5f, 3},
                      ArrowCase{-275.5f, 2}, ArrowCase{280.5f, 2}, ArrowCase{-359.5f, 2}, ArrowCase{359.5f, 2}));

TEST_F(MainSceneTest, TheLevelTextsAndTheBaseRewardFollowTheStoredLevel) {
  Load({{"level", 3}, {"coin", 42}});
  Step(2);
  EXPECT_EQ(Gc().coinAmountCollect, 450);
  EXPECT_EQ(Gc().defaultCollectTxt->GetText(), "450");
  EXPECT_EQ(Gc()._levelTxt[0]->GetText(), "LEVEL 3");
  EXPECT_EQ(Gc()._levelTxt[1]->GetText(), "LEVEL 3");
  EXPECT_EQ(Gc()._sliderLevel->Owner().Child(3)->GetComponentInChildren<tf::Text>(true)->GetText(), "3");
  for (const auto& t : Gc()._totalCoinAmount) EXPECT_EQ(t->GetText(), "42");
  Gc().GameOver();
  EXPECT_EQ(Gc().defaultCollectTxt->GetText(), "225");
  Step();
  EXPECT_EQ(Gc().doubleCollectTxt->GetText(), std::to_string(225 * Gc().rouletteMultiplier));
  EXPECT_FALSE(Gc().doubleCollectCoinBtn->IsInteractable());  // no ad is ever ready here
}

TEST_F(MainSceneTest, ABaseCollectPaysOnceFliesTheCoinsAndPlaysTheNextLevel) {
  Load({{"level", 1}, {"coin", 10}});
  Step(2);
  Gc().StartGame();
  Gc().GameWin();
  StepSeconds(1);  // the roulette pops in and sets the arrow going
  tf::SceneObject* flight = Gc()._coinAnimationAll.Get();
  const tf::Vec2 counter = Gc()._totalCoinAmount[1]->Owner().GetComponent<tf::RectTransform>()->ScreenPosition();
  // A tap on the collect button, as a player gives it.
  const tf::Vec2 at = Gc().coinDefaultBtn->Owner().GetComponent<tf::RectTransform>()->ScreenPosition();
  In().FingerDown(0, at.x, at.y);
  Step();
  In().FingerUp(0, at.x, at.y);
  Step();
  EXPECT_TRUE(Gc().isClick);
  EXPECT_EQ(Store().Read("coin"), 160);
  EXPECT_FALSE(Gc().coinDefaultBtn->IsInteractable());
  EXPECT_TRUE(flight->ActiveSelf());
  // The sweeping arrow stops where the player chose.
  const float stopped = Gc().arrow->transform.LocalPosition().x;
  Step(5);
  EXPECT_EQ(Gc().arrow->transform.LocalPosition().x, stopped);
  const int m = Gc().rouletteMultiplier;
  Gc().arrow->transform.SetLocalPosition({0, 82, 0});
  Gc().CoinDefaultBtnClick();  // a second press pays nothing
  Gc().GetDoubleCoinReward();  // nor does a late reward
  Step(10);
  EXPECT_EQ(Gc().rouletteMultiplier, m);
  EXPECT_EQ(Store().Read("coin"), 160);
  // The counter rolls up to the new total; the coins end near it.
  StepSeconds(1.2);
  EXPECT_EQ(Gc()._totalCoinAmount[1]->GetText(), "160");
  const tf::Vec2 coin = flight->Child(0)->GetComponent<tf::RectTransform>()->ScreenPosition();
  EXPECT_LT(glm::distance(coin, counter), 200.0f);
  StepSeconds(2);
  ASSERT_NE(GameController::instance, nullptr);
  gc_ = GameController::instance;
  Step(2);
  EXPECT_FALSE(Gc().isClick);  // a fresh end screen: the scene was loaded again
  EXPECT_FALSE(Gc()._gameWinPanel->ActiveSelf());
  EXPECT_EQ(Gc()._levelTxt[0]->GetText(), "LEVEL 2");
  EXPECT_EQ(Gc().coinAmountCollect, 300);
  EXPECT_EQ(Store().Read("coin"), 160);
}

TEST_F(MainSceneTest, TheFirstCollectToStartWinsAndTheDoubleCollectPaysTheFrozenNumber) {
  // A double collect chosen first, whose reward comes late: the base collect pressed meanwhile wins.
  Load({{"level", 1}});
  Step(2);
  Gc().GameWin();
  Gc().arrow->transform.SetLocalPosition({0, 82, 0});
  Step();
  Gc().CoinDoubleBtnClick();
  EXPECT_TRUE(Gc().isClick);
  EXPECT_EQ(Store().Read("coin"), 0);  // nothing until the ad reports a reward
  Gc().arrow->transform.SetLocalPosition({300, 82, 0});
  Step();
  EXPECT_EQ(Gc().rouletteMultiplier, 5);
  Gc().CoinDefaultBtnClick();
  Gc().GetDoubleCoinReward();
  Step(3);
  EXPECT_EQ(Store().Read("coin"), 150);

  // The reward first: it pays the multiplied amount the roulette froze, whatever its text says.
  Reload(2);  // level 2 now: the base reward is 300
  Step(2);
  Gc().GameWin();
  Gc().arrow->transform.SetLocalPosition({0, 82, 0});
  Step();
  Gc().CoinDoubleBtnClick();
  Gc().doubleCollectTxt->SetText("9,999");
  Gc().GetDoubleCoinReward();
  Gc().GetDoubleCoinReward();
  Gc().CoinDefaultBtnClick();
  Step(3);
  EXPECT_EQ(Store().Read("coin"), 150 + 5 * 300);
  EXPECT_FALSE(Gc().coinDefaultBtn->IsInteractable());
  EXPECT_FALSE(Gc().doubleCollectCoinBtn->IsInteractable());
}

TEST_F(MainSceneTest, CollectsSaturateAtTheTopOfTheCoinRange) {
  Load({{"level", 20'000'000}, {"coin", kMax - 100}});
  Step(2);
  EXPECT_EQ(Gc().coinAmountCollect, kMax);
  Gc().arrow->transform.SetLocalPosition({0, 82, 0});
  Step();
  EXPECT_EQ(Gc().DoubleCollectAmount(), kMax);
  EXPECT_EQ(Gc().doubleCollectTxt->GetText(), "2.1B");  // the short form of the button's box
  Gc().GameWin();
  Gc().GetDoubleCoinReward();
  Step(2);
  EXPECT_EQ(Store().Read("coin"), kMax);
}

// ---- the gun-part track ----

struct TrackCase {
  bool lost;
  int level;
  int firstPart;        // level of part slot 0
  int reached;          // slots showing the reached look
  bool failedSlot;      // the slot of the level lost shows the failed look
  int gunSlot;
  bool shopButton;
  int picture;
};
class GunTrack : public MainSceneTest, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(GunTrack, ShowsTheFiveLevelsTowardTheNextGun) {
  const TrackCase c = GetParam();
  Load({{"level", c.level}});
  Step(2);
  if (c.lost)
    Gc().GameOver();
  else
    Gc().GameWin();
  tf::SceneObject* parts = Gc()._allParts.Get();
  int reached = 0, failed = 0;
  for (std::size_t j = 0; j < 4; ++j) {
    tf::SceneObject* slot = parts->Child(j);
    EXPECT_EQ(slot->GetComponentInChildren<tf::Text>(true)->GetText(), "Lvl. " + std::to_string(c.firstPart + int(j)));
    const std::string sprite = slot->GetComponentInChildren<tf::Image>(true)->sprite->name;
    reached += sprite == "circle";  // the scene's reached look
    failed += sprite == Gc()._failLevelSprite->name;
    if (c.firstPart + int(j) > c.level) {
      EXPECT_EQ(sprite, Gc()._notCompletedLevelSprite->name);
    }
  }
  EXPECT_EQ(reached, c.reached);
  EXPECT_EQ(failed, c.failedSlot ? 1 : 0);
  EXPECT_EQ(parts->Parent()->Child(3)->GetComponentInChildren<tf::Text>(true)->GetText(),
            "Lvl. " + std::to_string(c.gunSlot));
  EXPECT_EQ(Gc()._gotoShopBtn->ActiveSelf(), c.shopButton);
  tf::SceneObject* pictures = Gc()._allRewardGun.Get();
  for (std::size_t k = 0; k < pictures->ChildCount(); ++k)
    EXPECT_EQ(pictures->Child(k)->ActiveSelf(), int(k) == c.picture) << "picture " << k;
}
INSTANTIATE_TEST_SUITE_P(Examples, GunTrack,
                         ::testing::Values(TrackCase{false, 5, 1, 4, false, 5, true, 0},
                                           TrackCase{false, 7, 6, 2, false, 10, false, 1},
                                           TrackCase{true, 7, 6, 1, true, 10, false, 1},
                                           TrackCase{false, 10, 6, 4, false, 10, true, 1},
                                           TrackCase{true, 10, 11, 0, false, 15, false, 1},
                                           TrackCase{true, 11, 11, 0, true, 15, false, 2},
                                           TrackCase{false, 15, 11, 4, false, 15, true, 2},
                                           TrackCase{false, 21, 21, 1, false, 25, false, 4},
                                           TrackCase{true, 64, 61, 3, true, 65, false, 4}));

}  // namespace
}  // namespace twofold
