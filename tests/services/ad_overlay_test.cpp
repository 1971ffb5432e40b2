// The ad overlay in a world with the interface: marked as an advertisement, on top of everything,
// catching every touch, with a countdown and a close button that closes the ad.
#include <gtest/gtest.h>

#include "platform/services/ad_overlay.h"
#include "platform/services/ad_recorder.h"
#include "tests/ui/ui_fixture.h"

namespace tf {
namespace {

// The network outlives the world, whose ad system still speaks to it while being taken apart.
struct Network {
  AdRecorder net;
};

struct OverlayWorld : Network, test::UiFixture {
  int closed = 0, earned = 0;
  Button* game = nullptr;

  OverlayWorld() {
    LoadFont();
    AdSettings s;
    s.loadDelay = 0;
    s.adLength = 2;
    net.Configure(s, 1);
    InstallAdNetwork(world, net, true);
    // A button of the game's own interface, under the overlay.
    RectTransform* rt = Centred(nullptr, "Game Button", {600, 300});
    AddImage(rt);
    game = world.AddComponent<Button>(rt->Owner());
  }
  std::shared_ptr<Ad> Shown(AdKind kind) {
    auto ad = kind == AdKind::Rewarded ? net.CreateRewarded("r-1111111111111111/2222222222")
                                       : net.CreateInterstitial("i-1111111111111111/2222222222");
    ad->onAdClosed = [this](Ad&) { ++closed; };
    ad->onUserEarnedReward = [this](Ad&) { ++earned; };
    ad->LoadAd({});
    world.Frame(test::kDt);
    ad->Show();
    world.Frame(test::kDt);
    return ad;
  }
  SceneObject* Find(const char* name) {
    SceneObject* root = world.Roots().back();
    std::vector<SceneObject*> todo{root};
    while (!todo.empty()) {
      SceneObject* o = todo.back();
      todo.pop_back();
      if (o->Name() == name) return o;
      for (std::size_t i = 0; i < o->ChildCount(); ++i) todo.push_back(o->Child(i));
    }
    return nullptr;
  }
  std::string TextOf(const char* name) { return Find(name)->GetComponent<Text>()->GetText(); }
};

TEST(AdOverlay, ARewardedAdIsMarkedCountsDownBlocksTheGameAndClosesOnItsButton) {
  OverlayWorld w;
  const Vec2 centre{540, 960};
  ASSERT_EQ(w.ui.ButtonAt(w.world, centre), w.game);
  w.Shown(AdKind::Rewarded);
  ASSERT_NE(w.Find("Ad Overlay"), nullptr);
  EXPECT_TRUE(w.Find("Ad Overlay")->ActiveSelf());
  EXPECT_EQ(w.TextOf("Caption"), "ADVERTISEMENT");
  EXPECT_EQ(w.TextOf("Kind"), "Rewarded ad");
  EXPECT_EQ(w.TextOf("Countdown"), "Reward in 2 s");
  EXPECT_EQ(w.ui.ButtonAt(w.world, centre), nullptr);  // the backdrop catches the touch

  SceneObject* close = w.Find("Close");
  ASSERT_TRUE(close->ActiveSelf());  // a rewarded ad may be left at any time
  close->GetComponent<Button>()->Click();
  w.world.Frame(test::kDt);
  EXPECT_EQ(w.closed, 1);
  EXPECT_EQ(w.earned, 0);
  EXPECT_FALSE(w.Find("Ad Overlay")->ActiveSelf());
  EXPECT_EQ(w.ui.ButtonAt(w.world, centre), w.game);
}

TEST(AdOverlay, AnInterstitialOffersItsCloseOnlyOnceItHasPlayed) {
  OverlayWorld w;
  w.Shown(AdKind::Interstitial);
  SceneObject* close = w.Find("Close");
  EXPECT_FALSE(close->ActiveSelf());
  EXPECT_EQ(w.TextOf("Countdown"), "Ad ends in 2 s");
  for (int i = 0; i < 61; ++i) w.world.Frame(test::kDt);
  EXPECT_EQ(w.TextOf("Countdown"), "Ad ends in 1 s");
  for (int i = 0; i < 60; ++i) w.world.Frame(test::kDt);
  // With a screen the viewer closes it: it waits, open, for the button.
  EXPECT_TRUE(close->ActiveSelf());
  EXPECT_EQ(w.TextOf("Countdown"), "You can close the ad");
  EXPECT_EQ(w.closed, 0);
  close->GetComponent<Button>()->Click();
  w.world.Frame(test::kDt);
  EXPECT_EQ(w.closed, 1);
}

}  // namespace
}  // namespace tf
