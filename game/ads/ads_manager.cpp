// The ads manager: one registered instance, its requests and shows, and callbacks that pay only the
// show that was asked for.
#include "game/ads/ads_manager.h"

#include "game/flow/game_controller.h"
#include "game/flow/progress_keys.h"
#include "game/flow/scene_names.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/progress_store.h"

namespace twofold {

AdsManager* AdsManager::adsManagerInstance = nullptr;

void AdsManager::Declare(tf::TypeBuilder<AdsManager>& t) {
  t.Field("rewardOption", &AdsManager::rewardOption);
  t.Method("ShowInterstitialAd", &AdsManager::ShowInterstitialAd);
  t.Method("ShowRewarded", &AdsManager::ShowRewarded);
  t.Method("ShowBanner", &AdsManager::ShowBanner);
  // Ahead of the level manager, so the first scene load still sees whether the store is fresh.
  t.ExecutionOrder(-20);
}

// ---- steps -------------------------------------------------------------------------------------

void AdsManager::OnCreate() {
  GetWorld().KeepAcrossScenes(&Owner());
  if (!adsManagerInstance) {
    adsManagerInstance = this;
    firstRun_ = !Progress(*this).HasKey(keys::kLevel);
  } else if (adsManagerInstance != this) {
    // The copy every reload of the main scene brings along.
    GetWorld().Destroy(&Owner());
  }
}

void AdsManager::OnFirstFrame() {
  // The copy is only removed at the end of its first frame: it must not start the network again.
  if (adsManagerInstance != this) return;
  tf::AdNetwork* network = Network();
  if (!network) return;
  network->Initialize([](const std::vector<tf::AdapterStatus>& adapters) {
    for (const tf::AdapterStatus& a : adapters)
      tf::Log("Adapter: " + a.name + (a.state == tf::AdapterState::Ready ? " is initialized." : " not ready."));
  });
  RequestBanner();
  RequestInterstitial();
  RequestRewarAd();
}

void AdsManager::OnDestroy() {
  if (adsManagerInstance == this) adsManagerInstance = nullptr;
}

tf::AdNetwork* AdsManager::Network() const { return GetWorld().GetServices().ads; }

// ---- shows -------------------------------------------------------------------------------------

void AdsManager::ShowRewarded() {
  if (rewardedAd && rewardedAd->IsLoaded()) {
    // This show may pay once, and only the end screen on which it was asked for.
    rewardShow_ = rewardedAd->Serial();
    rewardEarned_ = false;
    rewardFor_ = GameController::instance;
    rewardedAd->Show();
  } else {
    RequestRewarAd();
  }
}

bool AdsManager::CheckRewardedReady() const { return rewardedAd && rewardedAd->IsLoaded(); }

bool AdsManager::RewardedReady() { return adsManagerInstance && adsManagerInstance->CheckRewardedReady(); }

bool AdsManager::RewardedLoading() {
  const AdsManager* m = adsManagerInstance;
  return m && m->rewardedAd && m->rewardedAd->State() == tf::AdState::Loading;
}

std::string AdsManager::Describe() {
  return adsManagerInstance ? adsManagerInstance->Owner().Name() + " (AdsManager)" : std::string("null");
}

void AdsManager::ShowInterstitialAd() {
  // No ad ever interrupts play: during a level the reload goes ahead without one.
  if (!LevelBeingPlayed() && interstitial && interstitial->IsLoaded()) {
    shownInterstitial_ = interstitial->Serial();
    levelEndsSinceAd_ = 0;
    interstitial->Show();
    return;
  }
  if (!interstitial || !interstitial->IsLoaded()) RequestInterstitial();
  LoadMainScene();
}

void AdsManager::LoadMainScene() { GetWorld().RequestSceneLoad(scenes::kMain); }

// ---- requests ----------------------------------------------------------------------------------

void AdsManager::RequestBanner() {
  tf::AdNetwork* network = Network();
  if (!network) return;
  bannerView = network->CreateBannerView(network->Settings().bannerUnitId, tf::AdSize::SmartBanner, tf::AdPosition::Bottom);
}

void AdsManager::RequestInterstitial() {
  tf::AdNetwork* network = Network();
  if (!network) return;
  if (interstitial) interstitial->Destroy();
  interstitial = network->CreateInterstitial(network->Settings().interstitialUnitId);
  interstitial->onAdClosed = [self = tf::Ref<AdsManager>(this)](tf::Ad& sender) {
    if (AdsManager* m = self.Get()) m->HandleOnAdClosed(sender);
  };
  interstitial->LoadAd(tf::AdRequest{});
}

void AdsManager::RequestRewarAd() {
  tf::AdNetwork* network = Network();
  if (!network) return;
  rewardedAd = network->CreateRewarded(network->Settings().rewardedUnitId);
  const tf::Ref<AdsManager> self(this);
  rewardedAd->onUserEarnedReward = [self](tf::Ad& sender) {
    if (AdsManager* m = self.Get()) m->HandleUserEarnedReward(sender);
  };
  rewardedAd->onAdClosed = [self](tf::Ad& sender) {
    if (AdsManager* m = self.Get()) m->HandleRewardedAdClosed(sender);
  };
  rewardedAd->LoadAd(tf::AdRequest{});
}

// ---- network callbacks -------------------------------------------------------------------------

void AdsManager::HandleOnAdClosed(tf::Ad& sender) {
  // Only the close of the interstitial this manager showed: a repeated or stray close would reload
  // the scene a second time.
  if (sender.Serial() != shownInterstitial_) return;
  shownInterstitial_ = 0;
  RequestInterstitial();
  LoadMainScene();
}

void AdsManager::HandleUserEarnedReward(tf::Ad& sender) {
  // One reward per show: a late or repeated callback of a show already paid (or never asked for)
  // pays nothing.
  if (sender.Serial() != rewardShow_) return;
  // The coin flight and the reload it ends in wait until the ad is off the screen; a reward the
  // network reports after the close pays at once.
  if (sender.State() == tf::AdState::Showing) {
    rewardEarned_ = true;
    return;
  }
  PayReward();
}

void AdsManager::PayReward() {
  rewardShow_ = 0;
  rewardEarned_ = false;
  if (rewardOption != 0) return;
  // Only the end screen that asked: after a reload it is gone. Whether it still pays is its collect
  // latch's call, not its button's (the button is greyed while the ad plays).
  GameController* gc = rewardFor_.Get();
  rewardFor_ = nullptr;
  if (!gc || gc != GameController::instance) return;
  gc->GetDoubleCoinReward();
}

void AdsManager::HandleRewardedAdClosed(tf::Ad& sender) {
  if (rewardEarned_ && sender.Serial() == rewardShow_) PayReward();
  // Closes of an ad already replaced are ignored; the current one's close prepares the next.
  if (!rewardedAd || &sender != rewardedAd.get()) return;
  RequestRewarAd();
}

// ---- between levels ----------------------------------------------------------------------------

bool AdsManager::LevelBeingPlayed() {
  const GameController* gc = GameController::instance;
  return gc && !gc->LevelEnded() && gc->isGaming;
}

void AdsManager::NoteLevelEnd(int level) {
  AdsManager* m = adsManagerInstance;
  if (!m) return;
  ++m->levelEndsSinceAd_;
  m->lastEndedLevel_ = level;
}

bool AdsManager::InterstitialDue() const {
  const GameController* gc = GameController::instance;
  if (!gc || !gc->LevelEnded()) return false;
  tf::AdNetwork* network = Network();
  const int pace = network ? network->Settings().interstitialPace : 3;
  if (levelEndsSinceAd_ < pace) return false;
  return !firstRun_ || lastEndedLevel_ >= 3;
}

bool AdsManager::ShowInterstitialBetweenLevels() {
  AdsManager* m = adsManagerInstance;
  if (!m || !m->InterstitialDue()) return false;
  m->ShowInterstitialAd();
  return true;
}

}  // namespace twofold
