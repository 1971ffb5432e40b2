// The ads manager on the real main scene with the recording ad network: start-up, the instance kept
// across reloads, the rewarded payout and its faults, and interstitials paced between levels.
#include <gtest/gtest.h>

#include "game/ads/ads_manager.h"
#include "platform/app/app_options.h"
#include "platform/core/log.h"
#include "platform/services/ad_recorder.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tests/game/ads_fixture.h"

namespace twofold {
namespace {

using tf::AdEvent;
using tf::AdKind;

class AdsSceneTest : public test::AdsSceneTest {
 protected:
  // Counts root objects that hold a manager somewhere below them, not the managers themselves, so
  // two under one root would count as one.
  int LiveManagers() {
    int n = 0;
    for (tf::SceneObject* r : W().Roots())
      if (r->GetComponentInChildren<AdsManager>(true)) ++n;
    return n;
  }
  // The level ends and its end screen offers the multiplied collect, as the screen's enabler does.
  void EndScreen(bool won = true) {
    Gc().StartGame();
    Step();
    won ? Gc().GameWin() : Gc().GameOver();
    Gc().doubleCollectCoinBtn->SetInteractable(true);
    Gc().coinDefaultBtn->SetInteractable(true);
    // Stops the roulette, so the amount a test reads with ShownMultiplied is still the amount paid
    // when the ad ends.
    Gc().isClick = true;
  }
  // What the multiplied collect button does.
  void AskForDoubleCollect() {
    // Option 0 is the one that pays coins. Calling the manager directly skips the button, so this
    // also works while the button is greyed or no ad has loaded.
    Ads().rewardOption = 0;
    Ads().ShowRewarded();
  }
};

TEST_F(AdsSceneTest, StartUpInitializesOnceMakesTheBannerAndRequestsOneOfEachAdLoggingEveryAdapter) {
  // Has to exist before the load, since the adapter lines are logged during start-up.
  tf::LogCapture log;
  LoadWithAds("fill=1,delay=0.5");
  EXPECT_EQ(Rec().Count(AdEvent::Initialize), 1);
  EXPECT_EQ(Rec().Count(AdEvent::Banner), 1);
  EXPECT_EQ(Rec().Requests(AdKind::Interstitial), 1);
  EXPECT_EQ(Rec().Requests(AdKind::Rewarded), 1);
  ASSERT_NE(Ads().bannerView, nullptr);
  EXPECT_EQ(Ads().bannerView->unitId, Rec().Settings().bannerUnitId);
  EXPECT_EQ(Ads().bannerView->position, tf::AdPosition::Bottom);
  EXPECT_EQ(Ads().interstitial->UnitId(), Rec().Settings().interstitialUnitId);
  EXPECT_EQ(Ads().rewardedAd->UnitId(), Rec().Settings().rewardedUnitId);
  std::vector<std::string> adapterLines;
  for (const std::string& l : log.Lines())
    if (l.rfind("Adapter: ", 0) == 0) adapterLines.push_back(l);
  EXPECT_EQ(adapterLines, (std::vector<std::string>{"Adapter: SimulatedNetwork is initialized.", "Adapter: HouseAds not ready."}));
  // No "level" was stored before the scene started, which is what makes this a first run.
  EXPECT_TRUE(Ads().FirstRun());
}

TEST_F(AdsSceneTest, ReloadsKeepOneManagerWhoseCopiesDoNothingAndItsAdsStayUsable) {
  LoadWithAds("fill=1,delay=0.5,length=1");
  AdsManager* first = &Ads();
  const auto rewarded = Ads().rewardedAd;
  for (std::uint64_t seed : {2u, 3u}) {
    Reload(seed);
    Step(2);
    EXPECT_EQ(AdsManager::adsManagerInstance, first);
    EXPECT_EQ(LiveManagers(), 1);
  }
  // Counts still at one after two reloads show that no later copy of the manager ran its own
  // start-up.
  EXPECT_EQ(Rec().Count(AdEvent::Initialize), 1);
  EXPECT_EQ(Rec().Count(AdEvent::Banner), 1);
  EXPECT_EQ(Rec().Requests(AdKind::Interstitial), 1);
  EXPECT_EQ(Rec().Requests(AdKind::Rewarded), 1);
  StepSeconds(0.6);
  // The request made before the reloads finishes its 0.5 s delay afterwards and fills the same ad
  // object.
  EXPECT_EQ(Ads().rewardedAd, rewarded);
  EXPECT_TRUE(AdsManager::RewardedReady());
  EndScreen();
  AskForDoubleCollect();
  EXPECT_EQ(Rec().Shows(AdKind::Rewarded), 1);
}

TEST_F(AdsSceneTest, ShowingARewardedAdThatIsNotLoadedOnlyRequestsANewOne) {
  LoadWithAds("fill=0,delay=0.5,length=1");
  // Twice the load delay, so the first request has already come back empty when the show is tried.
  StepSeconds(1);
  EXPECT_FALSE(AdsManager::RewardedReady());
  EndScreen();
  const auto old = Ads().rewardedAd;
  const int coins = Coins();
  AskForDoubleCollect();
  EXPECT_NE(Ads().rewardedAd, old);
  EXPECT_EQ(Rec().Requests(AdKind::Rewarded), 2);
  EXPECT_FALSE(StepUntilReload(3));
  EXPECT_EQ(Rec().Shows(AdKind::Rewarded), 0);
  EXPECT_EQ(Coins(), coins);
  // Nothing is taken from the player: the base collect stays, the multiplied one waits greyed for an ad.
  EXPECT_TRUE(Gc().coinDefaultBtn->IsInteractable());
  EXPECT_FALSE(Gc().CollectStarted());
  // EndScreen switched this button on by hand, so finding it off proves the game greyed it since.
  EXPECT_FALSE(Gc().doubleCollectCoinBtn->IsInteractable());
}

TEST_F(AdsSceneTest, AnEarnedRewardPaysOnlyForOptionZeroAndEveryCloseRequestsTheNextAd) {
  for (int option : {0, 1}) {
    SCOPED_TRACE(option);
    LoadWithAds("fill=1,delay=0.5,length=1");
    StepSeconds(0.6);
    EndScreen();
    const int coins = Coins(), amount = ShownMultiplied();
    // With an amount of zero, the paying and the non-paying option would leave the same coins and
    // the test would prove nothing.
    ASSERT_GT(amount, 0);
    Ads().rewardOption = option;
    Ads().ShowRewarded();
    EXPECT_EQ(Rec().Shows(AdKind::Rewarded), 1);
    // Outlasts the ad's length of 1 s, so both the reward and the close have arrived.
    StepSeconds(1.1);
    // The recorder counts the earned reward for either option; only the coins below tell whether
    // the game paid it out.
    EXPECT_EQ(Rec().Paid(), 1);
    EXPECT_EQ(Rec().Requests(AdKind::Rewarded), 2);
    EXPECT_EQ(Coins(), coins + (option == 0 ? amount : 0));
    EXPECT_EQ(StepUntilReload(3), option == 0);  // the payout ends in the reload; nothing else does
    EXPECT_EQ(Coins(), coins + (option == 0 ? amount : 0));
  }
}

TEST_F(AdsSceneTest, AnEarnedRewardPaysAndTheNextAdLoadsOnlyOnceTheAdHasClosed) {
  // Watched to the end at 1 s, closed by the viewer at 2.5 s.
  LoadWithAds("fill=1,delay=0.5,length=1,close=2.5");
  StepSeconds(0.6);
  EndScreen();
  const int coins = Coins(), amount = ShownMultiplied(), loads = W().SceneLoadCount();
  AskForDoubleCollect();
  StepSeconds(1.5);
  ASSERT_EQ(Rec().Paid(), 1);
  ASSERT_NE(Rec().Showing(), nullptr);
  // Behind the ad nothing has moved: no coins, no coin flight, no next ad, no reload.
  EXPECT_EQ(Coins(), coins);
  EXPECT_FALSE(Gc().CollectStarted());
  EXPECT_EQ(Rec().Requests(AdKind::Rewarded), 1);
  EXPECT_EQ(W().SceneLoadCount(), loads);
  StepSeconds(1.1);
  ASSERT_EQ(Rec().Showing(), nullptr);
  EXPECT_EQ(Coins(), coins + amount);
  EXPECT_EQ(Rec().Requests(AdKind::Rewarded), 2);
  EXPECT_TRUE(StepUntilReload(3));
  EXPECT_EQ(Coins(), coins + amount);
}

TEST_F(AdsSceneTest, ARewardClosedEarlyPaysNothingAndLeavesTheEndScreenAsItWas) {
  LoadWithAds("fill=1,delay=0.5,length=3,close=1");
  StepSeconds(0.6);
  EndScreen();
  const int coins = Coins();
  AskForDoubleCollect();
  // The ad is closed after 1 s of its 3 s, so 1.2 s is past the close but short of the point where
  // a reward would be earned.
  StepSeconds(1.2);
  EXPECT_EQ(Rec().Count(AdEvent::Closed, AdKind::Rewarded), 1);
  // Waits beyond the ad's full 3 s, so a reward still arriving at its natural end would be caught.
  // It also gives the next ad time for its 0.5 s load, as the multiplied collect is grey while
  // none is ready.
  EXPECT_FALSE(StepUntilReload(4));
  EXPECT_EQ(Rec().Paid(), 0);
  EXPECT_EQ(Coins(), coins);
  EXPECT_TRUE(Gc().doubleCollectCoinBtn->IsInteractable());
  EXPECT_TRUE(Gc().coinDefaultBtn->IsInteractable());
  EXPECT_EQ(Rec().Requests(AdKind::Rewarded), 2);
}

TEST_F(AdsSceneTest, ARepeatedRewardPaysOnce) {
  LoadWithAds("fill=1,delay=0.5,length=1");
  StepSeconds(0.6);
  EndScreen();
  const int coins = Coins(), amount = ShownMultiplied(), loads = W().SceneLoadCount();
  AskForDoubleCollect();
  // Taken while the ad is showing, because the manager requests another one when this closes and
  // the replays must name the old one.
  const auto shown = Ads().rewardedAd;
  Rec().ReplayEarned(shown);  // the network reports the reward twice, before the ad even ends
  StepSeconds(1.1);
  Rec().ReplayEarned(shown);  // and once more after it closed
  StepSeconds(3);
  // Two replays plus the ad's own reward make three reports, yet the coins rise by one amount and
  // the scene reloads once.
  EXPECT_EQ(Rec().Paid(), 3);
  EXPECT_EQ(Coins(), coins + amount);
  EXPECT_EQ(W().SceneLoadCount(), loads + 1);
}

TEST_F(AdsSceneTest, ALateRewardIsDroppedOnceItsEndScreenHasCollectedOrIsGone) {
  LoadWithAds("fill=1,delay=0.5,length=3,close=0.5");
  StepSeconds(0.6);
  EndScreen();
  AskForDoubleCollect();
  const auto shown = Ads().rewardedAd;
  StepSeconds(0.6);  // closed early: no reward yet
  ASSERT_EQ(Rec().Paid(), 0);

  // The player takes the base collect (both buttons off for good), then the reward shows up.
  Gc().CoinDefaultBtnClick();
  // Read after the base collect has paid, so the baseline already holds its coins and a further
  // change could come only from the late reward.
  const int coins = Coins();
  Rec().ReplayEarned(shown);
  Step();
  EXPECT_EQ(Coins(), coins);

  // The next level's end screen is up and offers its own collect when the same reward arrives again.
  Gc().ContinueBtn();
  ASSERT_TRUE(StepUntilReload(1));
  Step(2);
  // The new screen's multiplied collect is on, so a greyed button cannot be what turns the old
  // reward away.
  EndScreen();
  GameController* next = &Gc();
  Rec().ReplayEarned(shown);
  EXPECT_FALSE(StepUntilReload(2));
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(&Gc(), next);
  EXPECT_TRUE(next->doubleCollectCoinBtn->IsInteractable());
}

TEST_F(AdsSceneTest, ARepeatedCloseReloadsOnceAndRequestsOnce) {
  LoadWithAds("fill=1,delay=0.5,length=1");
  StepSeconds(0.6);
  EndScreen();
  // Held across the reload so that its close can be replayed after the manager has requested a
  // replacement.
  const auto interstitial = Ads().interstitial;
  Ads().ShowInterstitialAd();
  EXPECT_EQ(Rec().Shows(AdKind::Interstitial), 1);
  ASSERT_TRUE(StepUntilReload(2));
  // One request at start-up and one after the close. The count runs on through the reload because
  // the recorder and the manager both outlive the scene.
  EXPECT_EQ(Rec().Requests(AdKind::Interstitial), 2);
  Rec().ReplayClosed(interstitial);
  EXPECT_FALSE(StepUntilReload(2));
  EXPECT_EQ(Rec().Requests(AdKind::Interstitial), 2);

  // The rewarded ad's close twice: one new request.
  StepSeconds(0.6);
  EndScreen();
  AskForDoubleCollect();
  const auto rewarded = Ads().rewardedAd;
  StepSeconds(1.1);
  EXPECT_EQ(Rec().Requests(AdKind::Rewarded), 2);
  Rec().ReplayClosed(rewarded);
  Step();
  // Start-up and the first close account for both requests; the replayed close must add none.
  EXPECT_EQ(Rec().Requests(AdKind::Rewarded), 2);
}

TEST_F(AdsSceneTest, AnInterstitialThatIsNotLoadedReloadsAtOnceAndIsRequestedAgain) {
  LoadWithAds("fill=0,delay=0.5");
  StepSeconds(0.6);
  EndScreen();
  Ads().ShowInterstitialAd();
  EXPECT_EQ(Rec().Requests(AdKind::Interstitial), 2);
  // 1.0 / 60 s allows StepUntilReload exactly one frame, so the reload may not wait for anything.
  EXPECT_TRUE(StepUntilReload(1.0 / 60));
  EXPECT_EQ(Rec().Shows(AdKind::Interstitial), 0);
}

TEST_F(AdsSceneTest, AMissingManagerReadsAsNoAdReady) {
  LoadWithAds("fill=1,delay=0.5");
  StepSeconds(0.6);
  ASSERT_TRUE(AdsManager::RewardedReady());
  // With an ad ready, a loss leaves the multiplied collect as the screen has it.
  Gc().doubleCollectCoinBtn->SetInteractable(true);
  Gc().StartGame();
  Gc().GameOver();
  EXPECT_TRUE(Gc().doubleCollectCoinBtn->IsInteractable());

  // Leaves the lost level by a reload, so the second half starts on a fresh controller before the
  // manager is destroyed.
  Gc().ContinueBtn();
  ASSERT_TRUE(StepUntilReload(1));
  W().DestroyNow(&Ads().Owner());
  ASSERT_EQ(AdsManager::adsManagerInstance, nullptr);
  EXPECT_FALSE(AdsManager::RewardedReady());
  EXPECT_EQ(AdsManager::Describe(), "null");
  // Switched on first, so the greyed state checked below can only come from GameOver finding no ad
  // ready.
  Gc().doubleCollectCoinBtn->SetInteractable(true);
  Gc().StartGame();
  Gc().GameOver();
  EXPECT_FALSE(Gc().doubleCollectCoinBtn->IsInteractable());
  // The end-of-level reload goes ahead without an interstitial.
  Gc().StartRoutine(Gc().LoadGameScene());
  EXPECT_TRUE(StepUntilReload(1));
}

TEST_F(AdsSceneTest, AWonLevelLogsTheManager) {
  LoadWithAds("fill=1");
  // Starts after the load, so lines from start-up cannot satisfy the check; the match has to come
  // from the level being won.
  tf::LogCapture log;
  EndScreen();
  EXPECT_TRUE(log.Contains(Ads().Owner().Name() + " (AdsManager)"));
}

TEST_F(AdsSceneTest, NoInterstitialInterruptsPlay) {
  // Pace 1 and a stored level 5 rule out the pace and the first-run wait as reasons for holding
  // the ad back, leaving only the running level.
  LoadWithAds("fill=1,delay=0.5,pace=1", {{"level", 5}});
  StepSeconds(0.6);
  Gc().StartGame();
  Step();
  ASSERT_TRUE(Gc().isGaming);
  EXPECT_FALSE(Ads().InterstitialDue());
  Ads().ShowInterstitialAd();  // a control pressed mid-level
  EXPECT_EQ(Rec().Shows(AdKind::Interstitial), 0);
  // The refused show must not use up the loaded ad.
  EXPECT_TRUE(Ads().interstitial->IsLoaded());  // kept for between levels
}

// A run of levels: each ends (won or lost) and reloads the way the end screen's coin flight does;
// interstitials appear only in front of those reloads, at the configured pace.
struct PaceCase {
  const char* name;
  const char* overrides;
  std::vector<std::pair<std::string, int>> stored;  // empty: a first run
  bool win;
  int levelEnds;
  // Level ends, counted from 1, that have an interstitial before their reload. With pace 2 and six
  // ends that is 2, 4 and 6.
  std::vector<int> adAfterEnds;
};

TEST_F(AdsSceneTest, InterstitialsStandOnlyBetweenLevelsAtTheConfiguredPace) {
  // On a first run the level reached matters as well as the pace: at pace 1 with wins, ends 1 and
  // 2 stay free and ads follow 3, 4 and 5, while a player who keeps losing on the first level gets
  // none. With a level already stored only the pace counts, so pace 2 shows its first ad at end 2.
  const PaceCase cases[] = {
      {"first run, pace from the settings file", "fill=1,delay=0.5,length=1", {}, true, 7, {3, 6}},
      {"first run, every level end, not before the third level", "fill=1,delay=0.5,length=1,pace=1", {}, true, 5, {3, 4, 5}},
      {"first run, stuck on the first level", "fill=1,delay=0.5,length=1,pace=1", {}, false, 5, {}},
      {"returning player, pace 2", "fill=1,delay=0.5,length=1,pace=2", {{"level", 1}}, true, 6, {2, 4, 6}},
      {"returning player, losses count too", "fill=1,delay=0.5,length=1,pace=2", {{"level", 2}}, false, 4, {2, 4}},
      {"nothing to show", "fill=0,delay=0.5,length=1,pace=1", {{"level", 4}}, true, 3, {}},
  };
  for (const PaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Builds a new engine and recorder for each case, so the show counts start from zero.
    LoadWithAds(c.overrides, c.stored);
    std::vector<int> shownAfter;
    for (int end = 1; end <= c.levelEnds; ++end) {
      // Longer than the 0.5 s load delay, so an ad requested after the previous close is ready by
      // this level's end.
      StepSeconds(0.6);
      // An ASSERT inside a helper returns only from that helper; this wrapper makes its failure
      // end the test too.
      ASSERT_NO_FATAL_FAILURE(PlayAWhile());
      c.win ? Gc().GameWin() : Gc().GameOver();
      // Goes straight to the reload routine, without a collect or its coin flight.
      Gc().StartRoutine(Gc().LoadGameScene());
      bool shown = false;
      const int loads = W().SceneLoadCount();
      for (int i = 0; i < 5 * 60 && W().SceneLoadCount() == loads; ++i) {
        Step();
        // The load count is checked again because the step just made may have reloaded the scene.
        // In that case Gc() would still refer to the old scene's controller, which is refreshed
        // only after the loop.
        if (Rec().Showing() && W().SceneLoadCount() == loads) {
          shown = true;
          EXPECT_TRUE(Gc().LevelEnded());
          EXPECT_FALSE(Gc().isGaming);
        }
      }
      ASSERT_NE(W().SceneLoadCount(), loads) << "level end " << end << " never reloaded";
      gc_ = GameController::instance;
      if (shown) shownAfter.push_back(end);
    }
    EXPECT_EQ(shownAfter, c.adAfterEnds);
    // Compares the total as well, which catches a second ad at the same level end that the list
    // above would record once.
    EXPECT_EQ(Rec().Shows(AdKind::Interstitial), static_cast<int>(c.adAfterEnds.size()));
  }
}

TEST(AdsOptions, TheAdsFlagTakesOverridesAndRejectsBadOnes) {
  const auto good = tf::ParseAppOptions({"--headless", "--ads", "fill=0,delay=0.5,pace=4"});
  ASSERT_TRUE(good.error.empty()) << good.error;
  EXPECT_EQ(good.options.ads.fill, 0.0f);
  EXPECT_EQ(good.options.ads.delay, 0.5f);
  EXPECT_EQ(good.options.ads.pace, 4);
  // A key that is not given stays unset rather than taking a number of its own.
  EXPECT_FALSE(good.options.ads.length);
  // One known key with a value that is refused, and one key that does not exist; both errors must
  // name the flag.
  for (const char* bad : {"fill=3", "volume=1"}) {
    const auto r = tf::ParseAppOptions({"--ads", bad});
    EXPECT_NE(r.error.find("--ads"), std::string::npos) << r.error;
  }
  EXPECT_EQ(tf::ParseAppOptions({"--ads"}).error, "--ads needs a value");
  EXPECT_NE(std::string(tf::AppUsage()).find("--ads"), std::string::npos);
}

}  // namespace
}  // namespace twofold
