// The end screen: coin and level texts, the roulette, the two collects, the coin flight and the
// gun-part track toward the next gun.
#include <algorithm>
#include <cstdint>
#include <string>

#include "game/economy/coins.h"
#include "game/ads/ads_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/progress_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/progress_store.h"
#include "platform/tween/tween_module.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace twofold {

namespace {

constexpr int kCoinsPerLevel = 150;
constexpr float kCoinRollSeconds = 0.6f;

// Part levels near the ends of the integer range still show a number in range.
int LevelNumber(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

tf::Text* FirstText(tf::SceneObject* o) { return o ? o->GetComponentInChildren<tf::Text>(true) : nullptr; }

// Child 0 of child 1 of a collect button: the coin icon the flight starts from.
tf::SceneObject* CoinIconOf(tf::Button* button) {
  tf::SceneObject* holder = button ? button->Owner().Child(1) : nullptr;
  return holder ? holder->Child(0) : nullptr;
}

// Places the coin burst on the collect button's coin icon.
void MoveToIcon(tf::SceneObject* burst, tf::SceneObject* icon) {
  auto* rect = burst ? burst->GetComponent<tf::RectTransform>() : nullptr;
  auto* from = icon ? icon->GetComponent<tf::RectTransform>() : nullptr;
  if (rect && from) rect->SetScreenPosition(from->ScreenPosition());
}

// Child 2 of the multiplied collect is its ad badge: the play mark (child 0) of a ready ad, or the
// spinner (child 1) while one is loading.
void ShowAdLoading(tf::Button& button, bool loading) {
  tf::SceneObject* badge = button.Owner().Child(2);
  if (!badge) return;
  if (tf::SceneObject* play = badge->Child(0)) play->SetActive(!loading);
  if (tf::SceneObject* spinner = badge->Child(1)) spinner->SetActive(loading);
}

}  // namespace

// ---- coin and level texts ------------------------------------------------------------------------

void GameController::ShowCoins(int amount) {
  shownCoins_ = amount;
  for (const tf::Ref<tf::Text>& r : _totalCoinAmount)
    if (tf::Text* t = r.Get()) t->SetCompactNumber(amount);
}

void GameController::SetTotalCoin() {
  const int stored = coins::ReadCoins(Progress(*this));
  // Every change of the total decides again which upgrade cards it pays for.
  SetUpgradePanel();
  coinRoll_.Kill();
  if (!coinsShown_ || stored <= shownCoins_) {
    // The first fill and every spend show the total at once; only gains roll up.
    coinsShown_ = true;
    ShowCoins(stored);
    return;
  }
  tf::TweenSystem& tweens = tf::Tweens(GetWorld());
  coinRoll_ = tweens.Float(this, static_cast<float>(shownCoins_), static_cast<float>(stored), kCoinRollSeconds,
                           [this, stored](float v) { ShowCoins(v >= static_cast<float>(stored) ? stored : static_cast<int>(v)); });
  coinRoll_.SetEase(tf::Ease::OutCubic);
  for (const tf::Ref<tf::Text>& r : _totalCoinAmount)
    if (tf::Text* t = r.Get(); t && t->Owner().ActiveInHierarchy() && !tweens.IsTweening(t->Owner()))
      tweens.PunchScale(t->Owner(), tf::Vec3(0.25f, 0.25f, 0), 0.35f, 6);
}

void GameController::SetLevelTxt() {
  const int level = Progress(*this).Read(keys::kLevel);
  if (tf::Slider* bar = _sliderLevel.Get())
    if (tf::Text* t = FirstText(bar->Owner().Child(3))) t->SetNumber(level);
  for (std::size_t i = 0; i < _levelTxt.size(); ++i)
    if (tf::Text* t = _levelTxt[i].Get()) t->SetNumber(level, i < 2 ? "LEVEL " : "Level ");
  coinAmountCollect = coins::Times(level, kCoinsPerLevel);
  if (tf::Text* t = defaultCollectTxt.Get()) t->SetCompactNumber(coinAmountCollect);
}

// ---- the roulette --------------------------------------------------------------------------------

int GameController::RouletteMultiplierAt(float x) {
  if ((-360 < x && x < -275) || (280 < x && x < 360)) return 2;
  if ((-275 < x && x < -170) || (170 < x && x < 280)) return 3;
  if ((-170 < x && x < -50) || (50 < x && x < 170)) return 4;
  if (-50 < x && x < 50) return 5;
  return 2;  // on a bound, or at or past the ends
}

void GameController::GameWinRoulette() {
  // From the moment the end screen is up, an ad on its way shows a spinner on the multiplied collect
  // until it can be watched; one that did not come shows none.
  if (levelEnded_)
    if (tf::Button* b = doubleCollectCoinBtn.Get()) ShowAdLoading(*b, !collectStarted_ && AdsManager::RewardedLoading());
  // Once the end screen has offered the multiplied collect, the button follows the ad's readiness.
  if (doubleCollectOpened_) OpenDoubleCollectBtn();
  if (isClick) return;
  const tf::SceneObject* a = arrow.Get();
  const int m = RouletteMultiplierAt(a ? a->transform.LocalPosition().x : 0.0f);
  rouletteMultiplier = m;
  doubleCollectAmount_ = coins::Times(m, coinAmountCollect);
  if (tf::Text* t = doubleCollectTxt.Get()) t->SetCompactNumber(doubleCollectAmount_);
  if (tf::Text* t = _labelCollectCoinTxt.Get()) t->SetNumber(m, {}, "X");
}

void GameController::RunArrow() { tf::Tweens(GetWorld()).Play("arrow"); }

// ---- the collects --------------------------------------------------------------------------------

bool GameController::RewardedAdReady() const { return AdsManager::RewardedReady(); }

void GameController::ShowRewardedForDoubleCoins() {
  // The earned reward arrives later through GetDoubleCoinReward; a missing manager shows nothing.
  if (AdsManager* ads = AdsManager::adsManagerInstance) {
    ads->rewardOption = 0;  // whatever else last used the rewarded ad, this show pays the collect
    ads->ShowRewarded();
  }
}

void GameController::OpenDoubleCollectBtn() {
  // A collect that would show no ad is greyed, not a button that does nothing; an ad that loads
  // while the screen is up lights it, and one that is shown or gone greys it again.
  doubleCollectOpened_ = true;
  if (tf::Button* b = doubleCollectCoinBtn.Get(); b && !collectStarted_) b->SetInteractable(RewardedAdReady());
}

void GameController::OpenDefaultCollecBtn() {
  if (tf::Button* b = coinDefaultBtn.Get(); b && !collectStarted_) b->SetInteractable(true);
}

bool GameController::BeginCollect() {
  if (collectStarted_) return false;
  collectStarted_ = true;
  if (tf::Button* b = doubleCollectCoinBtn.Get()) b->SetInteractable(false);
  if (tf::Button* b = coinDefaultBtn.Get()) b->SetInteractable(false);
  CashRegisterPlay();
  return true;
}

void GameController::CoinDefaultBtnClick() {
  if (collectStarted_) return;
  tf::Tweens(GetWorld()).Kill("roulette1");
  isClick = true;
  BeginCollect();
  MoveToIcon(_coinAnimationAll.Get(), CoinIconOf(coinDefaultBtn.Get()));
  StartRoutine(CoinAnimation(coinAmountCollect));
}

void GameController::CoinDoubleBtnClick() {
  if (collectStarted_) return;
  tf::Tweens(GetWorld()).Kill("roulette1");
  isClick = true;
  ShowRewardedForDoubleCoins();
}

void GameController::GetDoubleCoinReward() {
  // A reward that arrives after a collect has started pays nothing more.
  if (!BeginCollect()) return;
  MoveToIcon(_coinAnimationAll.Get(), CoinIconOf(doubleCollectCoinBtn.Get()));
  StartRoutine(CoinAnimation(doubleCollectAmount_));
}

void GameController::CashRegisterPlay() {
  if (tf::AudioSource* src = _audioSource.Get(); src && _cashRegisterClip) src->PlayOneShot(_cashRegisterClip.Get());
}

// ---- the coin flight -----------------------------------------------------------------------------

tf::Routine GameController::CoinAnimation(int collectCoin) {
  coins::Credit(Progress(*this), collectCoin);
  SetTotalCoin();
  tf::SceneObject* burst = _coinAnimationAll.Get();
  if (burst) burst->SetActive(true);
  co_await tf::WaitFrame();
  tf::World& world = GetWorld();
  tf::TweenSystem& tweens = tf::Tweens(world);
  for (std::size_t i = 0; burst && i < burst->ChildCount(); ++i) {
    const float wait = world.GetRandom().Range(0.08f, 0.15f);
    const float flight = world.GetRandom().Range(0.2f, 0.4f);
    const float offset = world.GetRandom().Range(-100.0f, 20.0f);
    co_await tf::WaitSeconds(wait);
    tf::SceneObject* icon = burst->Child(i);
    auto* rect = icon ? icon->GetComponent<tf::RectTransform>() : nullptr;
    tf::Text* counter = _totalCoinAmount.size() > 1 ? _totalCoinAmount[1].Get() : nullptr;
    auto* goal = counter ? counter->Owner().GetComponent<tf::RectTransform>() : nullptr;
    if (!rect || !goal) continue;
    // The counter's position moved `offset` reference units along x, in screen pixels.
    const tf::Vec2 target = goal->ScreenPosition() + goal->ParentFrame().toScreen.ApplyVector(tf::Vec2(offset, 0));
    tweens.Vector2(rect, rect->ScreenPosition(), target, flight, [r = tf::Ref<tf::RectTransform>(rect)](tf::Vec2 p) {
      if (tf::RectTransform* t = r.Get()) t->SetScreenPosition(p);
    }).SetEase(tf::Ease::InOutBack);
    if (auto* group = icon->GetComponent<tf::CanvasGroup>())
      tweens.Float(group, group->Alpha(), 0.0f, 0.2f, [g = tf::Ref<tf::CanvasGroup>(group)](float a) {
        if (tf::CanvasGroup* cg = g.Get()) cg->SetAlpha(a);
      }).SetDelay(flight + 0.05f);
  }
  co_await tf::WaitSeconds(0.1);
  StartRoutine(LoadGameScene());
}

// ---- the gun-part track --------------------------------------------------------------------------

void GameController::SetGunRewardPanel(bool isFail) {
  const int level = Progress(*this).Read(keys::kLevel);
  int g = level / 5;
  if (level % 5 == 0 && !isFail) {
    if (tf::SceneObject* shop = _gotoShopBtn.Get()) shop->SetActive(true);
    --g;
  }
  const int picture = level <= 5 ? 0 : level <= 10 ? 1 : level <= 15 ? 2 : level <= 20 ? 3 : 4;
  if (tf::SceneObject* pictures = _allRewardGun.Get())
    if (tf::SceneObject* p = pictures->Child(static_cast<std::size_t>(picture))) p->SetActive(true);
  tf::SceneObject* parts = _allParts.Get();
  if (!parts) return;
  const std::int64_t first = 5 * static_cast<std::int64_t>(g);
  for (int j = 0; j < 4; ++j) {
    tf::SceneObject* slot = parts->Child(static_cast<std::size_t>(j));
    if (!slot) continue;
    const std::int64_t p = first + j + 1;
    if (tf::Text* t = FirstText(slot)) t->SetNumber(LevelNumber(p), "Lvl. ");
    tf::Image* img = slot->GetComponentInChildren<tf::Image>(true);
    if (!img) continue;
    if (p > level)
      img->SetSprite(_notCompletedLevelSprite.Get());
    else if (p == level && isFail)
      img->SetSprite(_failLevelSprite.Get());
  }
  tf::SceneObject* track = parts->Parent();
  if (tf::Text* t = FirstText(track ? track->Child(3) : nullptr)) t->SetNumber(LevelNumber(first + 5), "Lvl. ");
}

}  // namespace twofold
