// Ads and the end screen together, through the buttons a player taps: the multiplied collect and its
// rewarded ad, the collect's enabler following the ad's readiness, rewards that come late or twice,
// and a run of levels with interstitials only between them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "tests/game/ads_fixture.h"

namespace twofold {
namespace {

using tf::AdEvent;
using tf::AdKind;

class AdsFlowTest : public test::AdsSceneTest {
 protected:
  // A finger down and up on the button's centre, one frame apart: a press only if it is usable.
  void Tap(tf::Button* button) {
    ASSERT_NE(button, nullptr);
    const tf::Vec2 at = button->Owner().GetComponent<tf::RectTransform>()->ScreenPosition();
    In().FingerDown(0, at.x, at.y);
    Step();
    In().FingerUp(0, at.x, at.y);
    Step();
  }
  void TapDouble() { Tap(Gc().doubleCollectCoinBtn.Get()); }
  void TapBase() { Tap(Gc().coinDefaultBtn.Get()); }
  bool DoubleOffered() { return Gc().doubleCollectCoinBtn->IsInteractable(); }
  // The multiplied collect's ad badge shows its spinner instead of its play mark.
  bool Spinning() {
    tf::SceneObject* badge = Gc().doubleCollectCoinBtn->Owner().Child(2);
    const bool spinner = badge->Child(1)->ActiveInHierarchy(), play = badge->Child(0)->ActiveInHierarchy();
    EXPECT_NE(spinner, play) << "the badge shows one mark";
    return spinner;
  }

  // The level starts, ends at once (won or lost), and the end screen pops in: after the roulette's
  // pop-in the scene itself opens the collects.
  void EndLevel(bool win) {
    Gc().StartGame();
    Step();
    win ? Gc().GameWin() : Gc().GameOver();
    StepSeconds(0.5);
    ASSERT_TRUE(Gc()._gameWinPanel->ActiveSelf());
  }

  // Steps until the scene reloads, counting every change of the stored coins on the way and where
  // the coin burst stood when the coins arrived.
  struct Payout {
    bool reloaded = false;
    int credits = 0;  // how many times the stored coins changed
    int gained = 0;
    tf::Vec2 burstAt{};
  };
  Payout StepUntilReloadCounting(double seconds) {
    Payout p;
    const int loads = W().SceneLoadCount();
    const int start = Coins();
    int last = start;
    for (int i = 0; i < seconds * 60 && W().SceneLoadCount() == loads; ++i) {
      Step();
      if (W().SceneLoadCount() != loads) break;
      if (Coins() != last) {
        ++p.credits;
        last = Coins();
        p.burstAt = Gc()._coinAnimationAll->GetComponent<tf::RectTransform>()->ScreenPosition();
      }
    }
    p.reloaded = W().SceneLoadCount() != loads;
    p.gained = last - start;
    gc_ = GameController::instance;
    return p;
  }
  // Where the coin burst starts from for a collect button: child 0 of its child 1.
  tf::Vec2 CoinIconOf(tf::Button* b) {
    return b->Owner().Child(1)->Child(0)->GetComponent<tf::RectTransform>()->ScreenPosition();
  }
  float ArrowX() { return Gc().arrow->transform.LocalPosition().x; }
};

// ---- the multiplied collect ----------------------------------------------------------------------

struct CollectCase {
  const char* name;
  const char* overrides;
  bool win;
  int staleOption;        // rewardOption left by something else before the press
  bool offered;           // the multiplied collect is interactable when the end screen opens
  int rewardedShows;      // after the press
  bool multipliedPaid;    // else the player ends up taking the base collect
};

TEST_F(AdsFlowTest, TheMultipliedCollectPaysOnlyAWatchedAdAndExactlyOnce) {
  const CollectCase cases[] = {
      {"fill 1, watched to the end", "fill=1,delay=0.2,length=1", true, 0, true, 1, true},
      {"fill 1, after a loss", "fill=1,delay=0.2,length=1", false, 0, true, 1, true},
      {"a reward option left at 1 elsewhere", "fill=1,delay=0.2,length=1", true, 1, true, 1, true},
      {"fill 0: greyed, the press does nothing", "fill=0,delay=0.2,length=1", true, 0, false, 0, false},
      {"closed early", "fill=1,delay=0.2,length=3,close=1", true, 0, true, 1, false},
  };
  for (const CollectCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoadWithAds(c.overrides, {{"level", 2}, {"coin", 40}});
    StepSeconds(0.3);
    EndLevel(c.win);
    EXPECT_EQ(DoubleOffered(), c.offered);
    EXPECT_TRUE(Gc().coinDefaultBtn->IsInteractable());
    const int base = Gc().coinAmountCollect;
    EXPECT_EQ(base, c.win ? 300 : 150);
    const int requests = Rec().Requests(AdKind::Rewarded);
    Ads().rewardOption = c.staleOption;

    const float before = ArrowX();
    TapDouble();
    const int frozen = ShownMultiplied();
    EXPECT_EQ(Rec().Shows(AdKind::Rewarded), c.rewardedShows);
    if (c.offered) {
      // The choice stops the roulette where it stands; the ad does not pay yet.
      EXPECT_TRUE(Gc().isClick);
      EXPECT_EQ(frozen, Gc().rouletteMultiplier * base);
      Step(5);
      EXPECT_EQ(ShownMultiplied(), frozen);
      EXPECT_EQ(Coins(), 40);
    } else {
      // A greyed button is not pressed: the roulette sweeps on, nothing is asked of the network.
      Step(5);
      EXPECT_FALSE(Gc().isClick);
      EXPECT_NE(ArrowX(), before);
      EXPECT_EQ(Rec().Requests(AdKind::Rewarded), requests);
    }

    Payout paid;
    if (c.multipliedPaid) {
      paid = StepUntilReloadCounting(4);
      EXPECT_EQ(paid.gained, frozen);
      EXPECT_EQ(paid.credits, 1);
      EXPECT_EQ(Rec().Paid(), 1);
      EXPECT_EQ(paid.burstAt, CoinIconOf(Gc().doubleCollectCoinBtn.Get())) << "the coins fly from the multiplied collect";
    } else {
      StepSeconds(c.rewardedShows ? 1.2 : 0.2);
      EXPECT_EQ(Rec().Shows(AdKind::Rewarded), c.rewardedShows);
      EXPECT_EQ(Rec().Paid(), 0);
      EXPECT_EQ(Coins(), 40);
      EXPECT_FALSE(Gc().CollectStarted());
      ASSERT_TRUE(Gc().coinDefaultBtn->IsInteractable()) << "the base collect is still there";
      TapBase();
      EXPECT_EQ(Coins(), 40 + base);
      EXPECT_EQ(Gc()._coinAnimationAll->GetComponent<tf::RectTransform>()->ScreenPosition(),
                CoinIconOf(Gc().coinDefaultBtn.Get()));
      paid = StepUntilReloadCounting(4);
      EXPECT_EQ(paid.credits, 0);
    }
    // One coin flight, one reload, and the coins stay put through it.
    EXPECT_TRUE(paid.reloaded);
    Step(2);
    EXPECT_EQ(Coins(), 40 + (c.multipliedPaid ? frozen : base));
    EXPECT_FALSE(StepUntilReload(2)) << "a second reload";
  }
}

// ---- the enabler follows the ad ------------------------------------------------------------------

TEST_F(AdsFlowTest, TheMultipliedCollectLightsUpWhenAnAdIsReadyAndGreysWhenItIsGone) {
  // The level ends before the first ad has loaded.
  LoadWithAds("fill=1,delay=1.5,length=3,close=0.5", {{"level", 3}});
  EndLevel(true);
  ASSERT_FALSE(AdsManager::RewardedReady());
  EXPECT_FALSE(DoubleOffered());
  EXPECT_TRUE(Spinning());
  TapDouble();
  EXPECT_EQ(Rec().Shows(AdKind::Rewarded), 0);
  EXPECT_EQ(Rec().Requests(AdKind::Rewarded), 1) << "a greyed press restarts no load";

  StepSeconds(1.2);  // the ad arrives while the screen is up
  ASSERT_TRUE(AdsManager::RewardedReady());
  EXPECT_TRUE(DoubleOffered());
  EXPECT_FALSE(Spinning());

  // Shown and closed early: the next ad is still loading, so the collect greys until it is ready.
  TapDouble();
  EXPECT_EQ(Rec().Shows(AdKind::Rewarded), 1);
  StepSeconds(0.6);
  ASSERT_EQ(Rec().Count(AdEvent::Closed, AdKind::Rewarded), 1);
  EXPECT_FALSE(AdsManager::RewardedReady());
  EXPECT_FALSE(DoubleOffered());
  EXPECT_TRUE(Spinning());
  EXPECT_TRUE(Gc().coinDefaultBtn->IsInteractable());
  StepSeconds(1.6);
  EXPECT_TRUE(AdsManager::RewardedReady());
  EXPECT_TRUE(DoubleOffered());
  EXPECT_FALSE(Spinning());

  // Once the base collect is taken, a ready ad no longer lights it up.
  TapBase();
  EXPECT_TRUE(Gc().CollectStarted());
  Step(10);
  EXPECT_FALSE(DoubleOffered());
  EXPECT_FALSE(Spinning());
  EXPECT_EQ(Rec().Paid(), 0);
}

TEST_F(AdsFlowTest, AnAdThatWillNotComeShowsNoSpinner) {
  LoadWithAds("fill=0,delay=0.5", {{"level", 3}});
  EndLevel(true);
  StepSeconds(1);
  EXPECT_FALSE(AdsManager::RewardedReady());
  EXPECT_FALSE(DoubleOffered());
  EXPECT_FALSE(Spinning());
}

// ---- rewards that come late or twice --------------------------------------------------------------

struct LateCase {
  const char* name;
  const char* overrides;
  enum When { AfterThePayout, AfterABaseCollect, OnTheNextEndScreen } when;
};

TEST_F(AdsFlowTest, AnEarnedRewardThatComesLateOrAgainPaysNothing) {
  const LateCase cases[] = {
      {"twice right after the payout", "fill=1,delay=0.2,length=1", LateCase::AfterThePayout},
      {"after the base collect that followed an early close", "fill=1,delay=0.2,length=3,close=0.5",
       LateCase::AfterABaseCollect},
      {"on the next level's end screen", "fill=1,delay=0.2,length=1", LateCase::OnTheNextEndScreen},
  };
  for (const LateCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoadWithAds(c.overrides, {{"level", 4}});
    StepSeconds(0.3);
    EndLevel(true);
    ASSERT_TRUE(DoubleOffered());
    TapDouble();
    const auto shown = Ads().rewardedAd;
    int expected = 0;
    switch (c.when) {
      case LateCase::AfterThePayout:
        StepSeconds(1.1);
        expected = ShownMultiplied();
        ASSERT_EQ(Coins(), expected);
        Rec().ReplayEarned(shown);
        Rec().ReplayEarned(shown);
        break;
      case LateCase::AfterABaseCollect:
        StepSeconds(0.6);
        ASSERT_EQ(Rec().Paid(), 0);
        TapBase();
        expected = Gc().coinAmountCollect;
        ASSERT_EQ(Coins(), expected);
        Rec().ReplayEarned(shown);
        break;
      case LateCase::OnTheNextEndScreen:
        StepSeconds(1.1);
        expected = ShownMultiplied();
        ASSERT_TRUE(StepUntilReload(3));
        Step(2);
        StepSeconds(0.3);
        EndLevel(true);
        ASSERT_TRUE(DoubleOffered());
        Rec().ReplayEarned(shown);
        break;
    }
    const GameController* screen = &Gc();
    const int loads = W().SceneLoadCount();
    Step(3);
    EXPECT_EQ(Coins(), expected);
    if (c.when == LateCase::OnTheNextEndScreen) {
      // The next screen is untouched: still offering both collects, no flight, no reload.
      EXPECT_FALSE(StepUntilReload(2));
      EXPECT_EQ(&Gc(), screen);
      EXPECT_FALSE(Gc().CollectStarted());
      EXPECT_TRUE(Gc().coinDefaultBtn->IsInteractable());
    } else {
      // The one reload of the collect already under way, nothing more.
      ASSERT_TRUE(StepUntilReload(3));
      EXPECT_FALSE(StepUntilReload(2));
      EXPECT_EQ(W().SceneLoadCount(), loads + 1);
    }
    EXPECT_EQ(Coins(), expected);
  }
}

// ---- a run of levels -----------------------------------------------------------------------------

// Each level ends (won or lost) and is collected on its end screen with a tap; interstitials appear
// only once a collect has started, at the configured pace, and their close brings the next level.
struct RunCase {
  const char* name;
  const char* overrides;
  std::vector<std::pair<std::string, int>> stored;  // empty: a first run
  bool win;
  bool multiplied;  // each end screen is collected through the rewarded ad
  int levelEnds;
  std::vector<int> adAfterEnds;
};

TEST_F(AdsFlowTest, ARunOfLevelsShowsInterstitialsOnlyBetweenThemAtThePace) {
  const RunCase cases[] = {
      {"first run, pace from the settings file", "fill=1,delay=0.2,length=1", {}, true, false, 6, {3, 6}},
      {"first run, pace 1, not before the third level", "fill=1,delay=0.2,length=1,pace=1", {}, true, true, 4,
       {3, 4}},
      {"returning player losing, pace 2, multiplied collects", "fill=1,delay=0.2,length=1,pace=2", {{"level", 6}},
       false, true, 4, {2, 4}},
      {"no fill: no ad at all, the levels go on", "fill=0,delay=0.2,length=1,pace=1", {{"level", 6}}, true, false,
       3, {}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoadWithAds(c.overrides, c.stored);
    std::vector<int> shownAfter;
    int rewarded = 0;
    for (int end = 1; end <= c.levelEnds; ++end) {
      SCOPED_TRACE(end);
      StepSeconds(0.3);
      ASSERT_NO_FATAL_FAILURE(PlayAWhile());
      c.win ? Gc().GameWin() : Gc().GameOver();
      StepSeconds(0.5);
      ASSERT_EQ(Rec().Showing(), nullptr) << "an ad before the collect";
      if (c.multiplied) {
        ASSERT_TRUE(DoubleOffered());
        TapDouble();
        ++rewarded;
      } else {
        TapBase();
      }
      bool interstitial = false;
      const int loads = W().SceneLoadCount();
      for (int i = 0; i < 6 * 60 && W().SceneLoadCount() == loads; ++i) {
        Step();
        const tf::Ad* on = Rec().Showing();
        if (on && on->Kind() == AdKind::Interstitial && W().SceneLoadCount() == loads) {
          interstitial = true;
          EXPECT_TRUE(Gc().CollectStarted());
          EXPECT_FALSE(Gc().isGaming);
        }
      }
      ASSERT_NE(W().SceneLoadCount(), loads) << "never reloaded";
      gc_ = GameController::instance;
      if (interstitial) shownAfter.push_back(end);
    }
    EXPECT_EQ(shownAfter, c.adAfterEnds);
    EXPECT_EQ(Rec().Shows(AdKind::Interstitial), static_cast<int>(c.adAfterEnds.size()));
    EXPECT_EQ(Rec().Shows(AdKind::Rewarded), rewarded);
    EXPECT_EQ(Rec().Paid(), rewarded);
  }
}

}  // namespace
}  // namespace twofold
