// The game's one contact with the ad network: start-up, the banner view, one interstitial and one
// rewarded ad kept loaded, their shows, and the earned reward turned into the end screen's payout.
//
// Sections: fields · steps · shows · requests · network callbacks · between levels
#pragma once
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/services/ad_network.h"

namespace twofold {

class GameController;

class AdsManager : public tf::Component {
  TF_COMPONENT(AdsManager, tf::Component)
 public:
  // ---- fields ----
  // The single live instance: the first one created; it survives scene loads.
  static AdsManager* adsManagerInstance;
  std::shared_ptr<tf::BannerView> bannerView;
  std::shared_ptr<tf::Ad> interstitial;  // replaced by every interstitial request
  std::shared_ptr<tf::Ad> rewardedAd;    // replaced by every rewarded request
  int rewardOption = 0;                  // 0: the next earned reward pays the multiplied collect

  static void Declare(tf::TypeBuilder<AdsManager>& t);

  // ---- steps ----
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

  // ---- shows ----
  void ShowRewarded();
  void ShowInterstitialAd();
  bool CheckRewardedReady() const;
  void ShowBanner() {}  // the banner view is made but never filled

  // The rewarded ad's loaded flag as the rest of the game asks for it: no manager (a scene started
  // without one) or no ad reads as "no ad ready".
  static bool RewardedReady();
  // A rewarded ad has been asked for and is still on its way (not loaded, not refused).
  static bool RewardedLoading();
  // What a won level writes to the log: the manager object, or "null" when there is none.
  static std::string Describe();

  // ---- requests ----
  void RequestBanner();
  void RequestInterstitial();
  void RequestRewarAd();

  // ---- network callbacks ----
  void HandleOnAdClosed(tf::Ad& sender);
  void HandleUserEarnedReward(tf::Ad& sender);
  void HandleRewardedAdClosed(tf::Ad& sender);

  // ---- between levels ----
  // Every level end (win or loss) counts toward the interstitial pace.
  static void NoteLevelEnd(int level);
  // The end-of-level reload: when an interstitial is due it stands in front of the reload (its close
  // loads the main scene) and this returns true; otherwise the caller reloads.
  static bool ShowInterstitialBetweenLevels();
  // Fair pacing: only once the current level has ended, at most once every `interstitialPace` level
  // ends, and on a player's first run not before the third level is over.
  bool InterstitialDue() const;
  bool FirstRun() const { return firstRun_; }
  int LevelEndsSinceInterstitial() const { return levelEndsSinceAd_; }

 private:
  tf::AdNetwork* Network() const;
  static bool LevelBeingPlayed();
  void LoadMainScene();

  bool firstRun_ = false;
  int levelEndsSinceAd_ = 0;
  int lastEndedLevel_ = 0;
  int shownInterstitial_ = 0;  // serial of the interstitial on screen, 0 when none
  // The rewarded show that may still pay (0: none), and the end screen that asked for it.
  int rewardShow_ = 0;
  bool rewardEarned_ = false;  // the show on screen has earned its reward, paid when it closes
  tf::Ref<GameController> rewardFor_;
  void PayReward();
};

}  // namespace twofold
