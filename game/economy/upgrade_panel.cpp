// The upgrade cards: fire rate and damage levels bought with coins, at once felt by the gun and the
// health blocks of the level.
#include "game/economy/coins.h"
#include "game/flow/game_controller.h"
#include "game/obstacles/hex_control.h"
#include "game/obstacles/rolling_barrel.h"
#include "game/flow/progress_keys.h"
#include "game/shooting/shooter.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/services/haptics.h"
#include "platform/store/progress_store.h"
#include "platform/tween/tween_module.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace twofold {

namespace {
constexpr int kFireRatePrice = 130;  // coins per current fire-rate level
constexpr int kDamagePrice = 90;     // coins per current damage level
}  // namespace

void GameController::SetUpgradePanel() {
  tf::ProgressStore& store = Progress(*this);
  const int f = store.Read(keys::kFireRate), d = store.Read(keys::kDamage);
  // Short forms (1.2K) where the numbers grow past their boxes.
  if (tf::Text* t = fireRateLvlTxt.Get()) t->SetCompactNumber(f, "Level ");
  if (tf::Text* t = damageLvlTxt.Get()) t->SetCompactNumber(d, "Level ");
  if (f >= kMaxFireRateLevel)
    if (tf::SceneObject* o = fireRateMaxGo.Get()) o->SetActive(true);
  const int p = coins::Times(f, kFireRatePrice), q = coins::Times(d, kDamagePrice);
  if (tf::Text* t = fireRateGoldAmount.Get()) t->SetCompactNumber(p);
  if (tf::Text* t = damageGoldAmount.Get()) t->SetCompactNumber(q);
  const int c = coins::ReadCoins(store);
  // Both ways: coins gained on the start screen (a mission claim) light a card the same moment.
  if (tf::Button* b = fireRateBtn.Get()) b->SetInteractable(f < kMaxFireRateLevel && c >= p);
  if (tf::Button* b = damageBtn.Get()) b->SetInteractable(c >= q);
}

void GameController::FireRateBuy() {
  const int level = Progress(*this).Read(keys::kFireRate);
  BuyUpgrade(keys::kFireRate, kFireRatePrice, fireRateBtn.Get(), level >= kMaxFireRateLevel);
}

void GameController::FirePowerBuy() { BuyUpgrade(keys::kDamage, kDamagePrice, damageBtn.Get(), false); }

void GameController::BuyUpgrade(const char* key, int pricePerLevel, tf::Button* button, bool atMaximum) {
  tf::World& world = GetWorld();
  if (vibrationState == 1)
    if (tf::Haptics* h = world.GetServices().haptics) h->Impact(tf::HapticStrength::Medium);
  tf::ProgressStore& store = Progress(*this);
  const int level = store.Read(key);
  const int c = coins::ReadCoins(store);
  const int price = coins::Times(level, pricePerLevel);
  // At the maximum nothing is bought whatever the button says: a higher fire rate would fire every frame.
  if (!atMaximum && level < coins::kMax && c >= price) {
    store.Write(key, level + 1);
    store.Write(keys::kCoin, coins::Spend(c, price));
    SetTotalCoin();  // refreshes the cards too
    SetUpgradePanel();
    if (tf::AudioSource* src = _audioSrc.Get(); src && _upgradeClickClip) src->PlayOneShot(_upgradeClickClip.Get());
    if (button) StartRoutine(UpgradeAnimation(tf::Ref<tf::SceneObject>(&button->Owner())));
  }
  if (Shooter* gun = weapon.Get()) gun->UpdateGunUpgrade();
  RefreshObstacleHealth();
}

void GameController::RefreshObstacleHealth() {
  tf::SceneObject* root = _obstacles.Get();
  if (!root) return;
  // Hex blocks first, then rolling barrels, each in hierarchy order; the rolling grinder keeps its
  // health.
  root->ForEachInTree(false, [](const tf::SceneObject& o) {
    if (auto* hex = o.GetComponent<HexControl>()) hex->RefreshHealth();
  });
  root->ForEachInTree(false, [](const tf::SceneObject& o) {
    if (auto* barrel = o.GetComponent<RollingBarrel>()) barrel->RefreshHealth();
  });
}

tf::Routine GameController::UpgradeAnimation(tf::Ref<tf::SceneObject> _target) {
  tf::TweenSystem& tweens = tf::Tweens(GetWorld());
  if (tf::SceneObject* o = _target.Get()) tweens.Scale(*o, 0.7f, 0.2f).SetEase(tf::Ease::OutBack);
  co_await tf::WaitSeconds(0.1);
  if (tf::SceneObject* o = _target.Get()) tweens.Scale(*o, 1.0f, 0.2f);
}

}  // namespace twofold
