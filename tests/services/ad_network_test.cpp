// The ads settings, the command-line overrides and the simulated network's timing, fill, shows and
// callback queue, through the recorder.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/services/ad_recorder.h"
#include "platform/services/ad_settings.h"

namespace tf {
namespace {

// ---- settings ----------------------------------------------------------------------------------

TEST(AdSettings, UnitIdsArePrefixSixteenDigitsSlashTenDigits) {
  const std::pair<const char*, bool> cases[] = {
      {"sim-app-4821730095516642/3310975520", true},
      {"x-0000000000000000/0000000000", true},
      {"sim-app-482173009551664/3310975520", false},   // 15 digits
      {"sim-app-48217300955166420/3310975520", false}, // 17 digits run into the prefix: no '-' before them
      {"sim-app-4821730095516642/331097552", false},   // 9 digits
      {"sim-app-4821730095516642/33109755201", false}, // 11 digits
      {"simapp4821730095516642/3310975520", false},    // the prefix must end in '-'
      {"sim-app-4821730095516642-3310975520", false},  // no slash
      {"sim-app-48217300955166x2/3310975520", false},
      {"", false},
  };
  for (const auto& [id, ok] : cases) EXPECT_EQ(IsAdUnitId(id), ok) << id;
}

TEST(AdSettings, AFileSetsEveryValueAndKeepsTheRestAtTheirDefaults) {
  AdSettings s;
  // Only the rewarded unit is named under "units", so the banner id checked below has to come from
  // the defaults: a nested object fills in the fields it has and does not reset the others.
  ASSERT_TRUE(ParseAdSettings(R"({"units": {"rewarded": "r-1111111111111111/2222222222"},
      "loadDelay": 0.25, "fillRate": 0.5, "adLength": 7, "interstitialPace": 4, "closeAfter": 2,
      "adapters": [{"name": "A", "ready": true}, {"name": "B", "ready": false}]})",
                              "ads.json", s));
  EXPECT_EQ(s.rewardedUnitId, "r-1111111111111111/2222222222");
  EXPECT_EQ(s.bannerUnitId, AdSettings{}.bannerUnitId);
  EXPECT_FLOAT_EQ(s.loadDelay, 0.25f);
  EXPECT_FLOAT_EQ(s.fillRate, 0.5f);
  EXPECT_FLOAT_EQ(s.adLength, 7);
  EXPECT_FLOAT_EQ(s.closeAfter, 2);
  EXPECT_EQ(s.interstitialPace, 4);
  ASSERT_EQ(s.adapters.size(), 2u);
  EXPECT_EQ(s.adapters[1].name, "B");
  EXPECT_EQ(s.adapters[1].state, AdapterState::NotReady);
}

TEST(AdSettings, BadValuesAreReportedWithTheirPlaceAndChangeNothing) {
  // Text and the start of the line it must log. The line number is where the bad field stands, so
  // the two-line text reports 2 for "fillrate". Malformed JSON gets a column as well: that text is
  // 13 characters long, and column 14 is just past its end.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"fillRate": 1.5})", "ads.json:1: fillRate: expected a number from 0 to 1"},
      {R"({"loadDelay": -1})", "ads.json:1: loadDelay: expected a number from 0 to 600"},
      {R"({"adLength": "long"})", "ads.json:1: adLength: expected a number"},
      {R"({"interstitialPace": 0})", "ads.json:1: interstitialPace: expected a whole number"},
      {R"({"interstitialPace": 2.5})", "ads.json:1: interstitialPace: expected an integer"},
      {R"({"units": {"banner": "12345"}})", "ads.json:1: units.banner: expected a unit id"},
      {R"({"units": {"video": "a-1111111111111111/2222222222"}})", "ads.json:1: units.video: unknown field"},
      {R"({"adapters": [{"name": "A"}]})", "ads.json:1: adapters[0]: an adapter needs \"ready\""},
      {R"({"adapters": [{"name": "A", "ready": 1}]})", "ads.json:1: adapters[0].ready: expected true or false"},
      {R"({"adapters": [{"name": "", "ready": true}]})", "ads.json:1: adapters[0]: an adapter needs a \"name\""},
      {R"({"loadDelay": 1,
          "fillrate": 0.5})", "ads.json:2: fillrate: unknown field"},
      {R"([1, 2])", "ads.json:1: expected AdsFile as an object"},
      {R"({"fillRate": )", "ads.json:1:14: malformed JSON"},
  };
  for (const auto& [text, line] : cases) {
    AdSettings s;
    // No text here holds 0.25, so finding it after the call shows that the failed parse left this
    // field as the caller had it.
    s.fillRate = 0.25f;
    LogCapture log;
    EXPECT_FALSE(ParseAdSettings(text, "ads.json", s)) << text;
    EXPECT_FLOAT_EQ(s.fillRate, 0.25f) << text;
    ASSERT_EQ(log.Lines().size(), 1u) << text;
    EXPECT_EQ(log.Lines()[0].rfind(std::string("content: ") + line, 0), 0u) << log.Lines()[0];
  }
}

TEST(AdSettings, TheBundledFileIsValid) {
  AdSettings s;
  LogCapture log;
  ASSERT_TRUE(LoadAdSettings("assets/config/ads.json", s));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(s.interstitialPace, 3);
  for (const std::string* id : {&s.bannerUnitId, &s.interstitialUnitId, &s.rewardedUnitId}) EXPECT_TRUE(IsAdUnitId(*id));
  EXPECT_FALSE(s.adapters.empty());
}

TEST(AdSettings, OverridesReplaceOnlyWhatTheyName) {
  AdOverrides o;
  std::string error;
  ASSERT_TRUE(ParseAdOverrides("fill=0,delay=0.5,pace=2", o, error)) << error;
  AdSettings s;
  s.adLength = 9;
  ApplyAdOverrides(o, s);
  EXPECT_FLOAT_EQ(s.fillRate, 0);
  EXPECT_FLOAT_EQ(s.loadDelay, 0.5f);
  EXPECT_EQ(s.interstitialPace, 2);
  // Neither length nor close was named: the 9 set above and the default -1 both survive.
  EXPECT_FLOAT_EQ(s.adLength, 9);
  EXPECT_FLOAT_EQ(s.closeAfter, -1);
  ASSERT_TRUE(ParseAdOverrides("delay=0,close=0", o, error)) << error;  // at once is allowed
  EXPECT_EQ(o.close, 0.0f);
  // The same overrides object was filled with fill=0 earlier; a new parse starts from nothing
  // instead of adding to the old result.
  EXPECT_FALSE(o.fill);

  // The error has to mention the key at fault. In "fill=1,,pace=2" the piece between the commas is
  // empty, so the key is reported as a pair of quotes, and the valid fill=1 before it must not
  // reach the caller's object either.
  const std::pair<const char*, const char*> bad[] = {
      {"fill=2", "fill"},        {"fill=", "fill"},          {"delay=-1", "delay"}, {"length=0", "length"},
      {"pace=0", "pace"},        {"pace=1.5", "pace"},       {"close=x", "close"},  {"close=-1", "close"}, {"speed=1", "speed"},
      {"fill=1,,pace=2", "\"\""}, {"", "KEY=VALUE"},
  };
  for (const auto& [text, mention] : bad) {
    AdOverrides kept;
    kept.fill = 0.5f;
    EXPECT_FALSE(ParseAdOverrides(text, kept, error)) << text;
    EXPECT_NE(error.find(mention), std::string::npos) << text << " -> " << error;
    EXPECT_EQ(kept.fill, 0.5f) << text;
  }
}

// ---- the simulated network ---------------------------------------------------------------------

struct Calls {
  int earned = 0, closed = 0;
};

class SimulatedNetwork : public ::testing::Test {
 protected:
  // A closeAfter of -1 sets no close time, which leaves closing to PressClose or, for an ad that
  // ran out, to the recorder itself. One adapter is ready and one is not, so the start report can
  // be checked for both states.
  void Configure(float fill, float delay = 1, float length = 5, float closeAfter = -1) {
    AdSettings s;
    s.fillRate = fill;
    s.loadDelay = delay;
    s.adLength = length;
    s.closeAfter = closeAfter;
    s.adapters = {{"One", AdapterState::Ready}, {"Two", AdapterState::NotReady}};
    net.Configure(s, 7);
  }
  std::shared_ptr<Ad> Make(AdKind kind) {
    auto ad = kind == AdKind::Rewarded ? net.CreateRewarded("r-1111111111111111/2222222222")
                                       : net.CreateInterstitial("i-1111111111111111/2222222222");
    ad->onUserEarnedReward = [this](Ad&) { ++calls.earned; };
    ad->onAdClosed = [this](Ad&) { ++calls.closed; };
    return ad;
  }
  // Rounding can leave t a hair below `seconds` after the last step; the 1e-4 slack keeps that
  // from adding one more update. Run(1.9f) is therefore 19 updates of 0.1, and a following
  // Run(0.1f) is the twentieth.
  void Run(float seconds, float dt = 0.1f) {
    for (float t = 0; t < seconds - 1e-4f; t += dt) net.Update(dt);
  }
  AdRecorder net;
  Calls calls;
};

TEST_F(SimulatedNetwork, AnAdLoadsAfterTheDelayAndShowsOnlyOnceLoaded) {
  Configure(1, 1.0f);
  auto ad = Make(AdKind::Interstitial);
  ad->Show();  // not loaded: nothing
  EXPECT_EQ(net.Shows(AdKind::Interstitial), 0);
  ad->LoadAd({});
  ad->LoadAd({});  // a second load while loading is not a second request
  EXPECT_EQ(net.Requests(AdKind::Interstitial), 1);
  Run(0.9f);
  EXPECT_FALSE(ad->IsLoaded());
  Run(0.1f);
  EXPECT_TRUE(ad->IsLoaded());
  ad->Show();
  EXPECT_EQ(ad->State(), AdState::Showing);
  EXPECT_EQ(net.Shows(AdKind::Interstitial), 1);
}

TEST_F(SimulatedNetwork, FillRateDecidesTheShareOfLoadedAds) {
  // Fill rate with the lowest and highest count accepted out of 200. Rates 0 and 1 must be exact;
  // at 0.5 about 100 are expected with a standard deviation near 7, so 70 to 130 leaves more than
  // four deviations on either side.
  for (const auto& [fill, lo, hi] : {std::tuple{0.0f, 0, 0}, std::tuple{1.0f, 200, 200}, std::tuple{0.5f, 70, 130}}) {
    Configure(fill, 0);
    std::vector<std::shared_ptr<Ad>> ads;
    for (int i = 0; i < 200; ++i) {
      ads.push_back(Make(AdKind::Rewarded));
      ads.back()->LoadAd({});
    }
    net.Update(0.01f);
    int loaded = 0;
    for (auto& ad : ads) {
      loaded += ad->IsLoaded();
      EXPECT_TRUE(ad->State() == AdState::Loaded || ad->State() == AdState::Unfilled);
    }
    EXPECT_GE(loaded, lo) << fill;
    EXPECT_LE(loaded, hi) << fill;
  }
}

TEST_F(SimulatedNetwork, ARewardedAdPaysWhenWatchedToTheEndAndClosesAfter) {
  Configure(1, 0, 2.0f);
  auto ad = Make(AdKind::Rewarded);
  ad->LoadAd({});
  net.Update(0.1f);
  ad->Show();
  // The ad lasts 2 seconds: 19 updates must not pay, the twentieth must.
  Run(1.9f);
  EXPECT_EQ(calls.earned, 0);
  Run(0.1f);
  // Headless, the viewer closes it as soon as it ends: the reward comes first, then the close.
  EXPECT_EQ(calls.earned, 1);
  EXPECT_EQ(calls.closed, 1);
  ASSERT_GE(net.Records().size(), 2u);
  EXPECT_EQ(net.Records()[net.Records().size() - 2].event, AdEvent::Earned);
  EXPECT_EQ(net.Records().back().event, AdEvent::Closed);
  EXPECT_EQ(ad->State(), AdState::Closed);
  Run(3);
  EXPECT_EQ(calls.earned, 1);
  EXPECT_EQ(calls.closed, 1);
}

TEST_F(SimulatedNetwork, ClosingARewardedAdEarlyPaysNothingAndAnInterstitialWaitsForItsEnd) {
  Configure(1, 0, 3.0f);
  auto rewarded = Make(AdKind::Rewarded);
  rewarded->LoadAd({});
  net.Update(0.1f);
  rewarded->Show();
  Run(1);
  EXPECT_TRUE(net.CanClose());
  net.PressClose();
  EXPECT_EQ(calls.closed, 0);  // callbacks wait for the main thread's turn
  net.Update(0.1f);
  EXPECT_EQ(calls.closed, 1);
  // These five seconds pass the ad's own length of 3, so a reward would show up here if closing
  // did not cancel it.
  Run(5);
  EXPECT_EQ(calls.earned, 0);

  auto inter = Make(AdKind::Interstitial);
  inter->LoadAd({});
  net.Update(0.1f);
  inter->Show();
  Run(1);
  EXPECT_FALSE(net.CanClose());
  // The press is ignored while CanClose is false. The count stays at 1 from the rewarded ad, and
  // the interstitial is still the one showing.
  net.PressClose();
  net.Update(0.1f);
  EXPECT_EQ(calls.closed, 1);
  EXPECT_EQ(net.Showing(), inter.get());
  // 3 seconds less the ten updates of Run(1) and one more of 0.1 gives 1.9; the press did not stop
  // the clock.
  EXPECT_NEAR(net.SecondsLeft(), 1.9f, 1e-3f);
}

TEST_F(SimulatedNetwork, ASetCloseTimeIsTheViewersAndTheStartReportCarriesEveryAdapter) {
  Configure(1, 0, 2.0f, 0.5f);
  std::vector<AdapterStatus> got;
  net.Initialize([&](const std::vector<AdapterStatus>& a) { got = a; });
  // The adapter report is queued like the ad callbacks, so it arrives in the next Update and not
  // inside Initialize.
  EXPECT_TRUE(got.empty());
  net.Update(0.1f);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].state, AdapterState::Ready);
  EXPECT_EQ(got[1].state, AdapterState::NotReady);

  auto ad = Make(AdKind::Rewarded);
  ad->LoadAd({});
  net.Update(0.1f);
  ad->Show();
  // No PressClose here: the set close time of 0.5 ends the ad on its own, well before the 2
  // seconds that would earn the reward.
  Run(0.5f);
  EXPECT_EQ(calls.closed, 1);
  EXPECT_EQ(calls.earned, 0);
}

TEST_F(SimulatedNetwork, TheRecorderCanDeliverACallbackAgain) {
  Configure(1, 0, 1.0f);
  auto ad = Make(AdKind::Rewarded);
  ad->LoadAd({});
  net.Update(0.1f);
  ad->Show();
  Run(1.0f);
  ASSERT_EQ(calls.earned, 1);
  // Replays are queued for the next Update without another show. The closed ad's handlers run
  // again, and Paid counts the replayed reward beside the watched one, which gives 2.
  net.ReplayEarned(ad);
  net.ReplayClosed(ad);
  net.Update(0.1f);
  EXPECT_EQ(calls.earned, 2);
  EXPECT_EQ(calls.closed, 2);
  EXPECT_EQ(net.Paid(), 2);
}

}  // namespace
}  // namespace tf
