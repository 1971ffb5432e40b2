// The shop: cases by lock, ownership and equip state, the selected gun's model, buying and equipping.
#include "game/economy/shop_manager.h"

#include <string>

#include "game/economy/coins.h"
#include "game/flow/progress_keys.h"
#include "game/flow/scene_names.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/progress_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace twofold {

// Runs the shop from three pieces of state: the level and coins read at creation, the case picked
// last, and the ownership and equipped-gun keys in the store. ClickCase changes the picked case,
// and BuyBtnClick and UseBtnClick act on that case alone. Each then calls the Set methods, which
// redraw from the current state and save nothing. References declared Required are used without
// null checks, while the optional ones are tested first.
void ShopManager::Declare(tf::TypeBuilder<ShopManager>& t) {
  t.Field("test", &ShopManager::test);
  t.Field("level", &ShopManager::level);
  t.Field("coin", &ShopManager::coin);
  t.Field("_levelTxt", &ShopManager::_levelTxt);
  t.Field("_coinTxt", &ShopManager::_coinTxt);
  t.Field("_normalCaseSprite", &ShopManager::_normalCaseSprite);
  t.Field("_isBuyCaseSprite", &ShopManager::_isBuyCaseSprite);
  t.Field("_isUseCaseSprite", &ShopManager::_isUseCaseSprite);
  t.Field("_buyBtn", &ShopManager::_buyBtn).Required();
  t.Field("_useBtn", &ShopManager::_useBtn).Required();
  t.Field("_showGun", &ShopManager::_showGun).Required();
  t.Field("_caseElements", &ShopManager::_caseElements).Required();
  t.Field("_openLevels", &ShopManager::_openLevels);
  t.Field("_openCoins", &ShopManager::_openCoins);
  t.Field("_audioSrc", &ShopManager::_audioSrc);
  t.Field("_btnClickSound", &ShopManager::_btnClickSound);
  t.Field("_buyBtnClickSound", &ShopManager::_buyBtnClickSound);
  t.Field("_useBtnClickSound", &ShopManager::_useBtnClickSound);
  t.Field("nowOpenCase", &ShopManager::nowOpenCase);

  t.Method("ClickCase", &ShopManager::ClickCase);
  t.Method("BuyBtnClick", &ShopManager::BuyBtnClick);
  t.Method("UseBtnClick", &ShopManager::UseBtnClick);
  t.Method("BtnClickPlayClip", &ShopManager::BtnClickPlayClip);
  t.Method("LoadScene", &ShopManager::LoadScene);
}

void ShopManager::OnCreate() {
  // In test mode the level stays as set in the field for the whole visit, but coin is read from
  // the store again by SetLevelandCoin.
  if (test) return;
  level = Progress(*this).Read(keys::kLevel);
  coin = coins::ReadCoins(Progress(*this));
}

void ShopManager::OnFirstFrame() {
  // The shop opens on case 0, whatever gun is equipped. The gun models are not touched until the
  // first ClickCase.
  nowOpenCase = 0;
  SetSelectedCase(0);
  SetBuyButton(0);
  SetUseButton(0);
  SetLockedForLevels();
  SetLevelandCoin();
  SetCaseSprite();
}

// Both lists must cover all nine guns, not just gun i. With eight prices, for example, every case
// is invalid, including case 0, so nothing counts as unlocked and no click is accepted.
bool ShopManager::ValidCase(int i) const {
  return i >= 0 && i < kGunCount && static_cast<int>(_openLevels.size()) >= kGunCount &&
         static_cast<int>(_openCoins.size()) >= kGunCount;
}

bool ShopManager::Unlocked(int i) const { return ValidCase(i) && level >= _openLevels[static_cast<std::size_t>(i)]; }

// Does no range check of its own, so callers pass an index that ValidCase accepted or one from a
// loop below kGunCount.
bool ShopManager::Owned(int i) const { return Progress(*this).Read(GunBuyKey(i)) == 1; }

// ---- refreshes -----------------------------------------------------------------------------------

void ShopManager::SetLockedForLevels() {
  tf::SceneObject* cases = _caseElements.Get();
  for (int i = 0; i < kGunCount; ++i) {
    tf::SceneObject* c = cases->Child(static_cast<std::size_t>(i));
    // Only removes the locked look. A case still out of reach keeps the colour and lock it already
    // has.
    if (!c || !Unlocked(i)) continue;
    if (auto* img = c->GetComponent<tf::Image>()) img->SetColor(tf::Color{1, 1, 1, 1});
    if (tf::SceneObject* lock = c->Child(1)) lock->SetActive(false);
  }
}

void ShopManager::SetLevelandCoin() {
  if (tf::Text* t = _levelTxt.Get()) t->SetNumber(level, "Level ");
  // SetBuyButton compares prices with this cached amount, so it must be refreshed after a purchase
  // and before the button.
  coin = coins::ReadCoins(Progress(*this));
  if (tf::Text* t = _coinTxt.Get()) t->SetCompactNumber(coin);
}

void ShopManager::SetCaseSprite() {
  const int using_ = Progress(*this).Read(keys::kUsingGun);
  tf::SceneObject* cases = _caseElements.Get();
  for (int i = 0; i < kGunCount; ++i) {
    tf::SceneObject* c = cases->Child(static_cast<std::size_t>(i));
    auto* img = c ? c->GetComponent<tf::Image>() : nullptr;
    if (!img) continue;
    // Equipped wins over owned, and owned over normal, so the gun in use shows one sprite although
    // it is also owned.
    const tf::Sprite* s = i == using_ ? _isUseCaseSprite.Get() : Owned(i) ? _isBuyCaseSprite.Get() : _normalCaseSprite.Get();
    img->SetSprite(s);
  }
}

void ShopManager::SetBuyButton(int option) {
  if (!ValidCase(option)) return;
  const int price = _openCoins[static_cast<std::size_t>(option)];
  const bool owned = Owned(option);
  // A price equal to the coins is affordable: 500 coins enable a gun priced 500, and 499 do not.
  _buyBtn->SetInteractable(Unlocked(option) && coin >= price && !owned);
  // An owned gun has no price to show: the button says so instead, without its coin (child 1).
  if (tf::Text* t = _buyBtn->Owner().GetComponentInChildren<tf::Text>(true)) {
    if (owned)
      t->SetText("OWNED");
    else
      t->SetCompactNumber(price);
  }
  if (tf::SceneObject* icon = _buyBtn->Owner().Child(1)) icon->SetActive(!owned);
}

void ShopManager::SetSelectedCase(int option) {
  tf::SceneObject* cases = _caseElements.Get();
  for (int i = 0; i < kGunCount; ++i)
    if (tf::SceneObject* c = cases->Child(static_cast<std::size_t>(i)))
      if (tf::SceneObject* frame = c->Child(3)) frame->SetActive(i == option);
}

void ShopManager::SetUseButton(int option) {
  if (!ValidCase(option)) return;
  // Enabled only for a gun that is owned and not already equipped, so it goes dark right after
  // equipping.
  _useBtn->SetInteractable(Progress(*this).Read(keys::kUsingGun) != option && Owned(option));
}

// ---- the player's choices ------------------------------------------------------------------------

void ShopManager::ClickCase(int option) {
  // Rejected before nowOpenCase changes, so buying and equipping keep acting on the last valid
  // case.
  if (!ValidCase(option)) {
    tf::LogError("shop", "case " + std::to_string(option) + " is not one of the nine guns (open levels " +
                             std::to_string(_openLevels.size()) + ", prices " + std::to_string(_openCoins.size()) +
                             "); the click is ignored");
    return;
  }
  nowOpenCase = option;
  SetSelectedCase(option);
  tf::SceneObject* guns = _showGun.Get();
  // All models are hidden first, so just one shows whichever was visible before.
  for (int i = 0; i < kGunCount; ++i)
    if (tf::SceneObject* g = guns->Child(static_cast<std::size_t>(i))) g->SetActive(false);
  if (tf::SceneObject* g = guns->Child(static_cast<std::size_t>(option))) g->SetActive(true);
  SetBuyButton(option);
  SetUseButton(option);
  PlayClip(_btnClickSound);
}

void ShopManager::BuyBtnClick() {
  // Acts on the case chosen last by ClickCase, since the button passes no index.
  const int i = nowOpenCase;
  if (!ValidCase(i)) return;
  // The button's state is not trusted: the gate, ownership and the price are checked again.
  const int price = _openCoins[static_cast<std::size_t>(i)];
  tf::ProgressStore& store = Progress(*this);
  // Taken from the store rather than the cached coin, so the check and the new balance rest on the
  // same saved amount.
  const int have = coins::ReadCoins(store);
  // A negative price is refused because it would pass the coin check with any balance of zero or
  // more.
  if (!Unlocked(i) || Owned(i) || price < 0 || have < price) return;
  store.Write(keys::kCoin, coins::Spend(have, price));
  // Refreshes the cached coins and their text from the balance just written, before SetBuyButton
  // reads them.
  SetLevelandCoin();
  // Ownership is saved before the three refreshes below, which read it back: the buy button turns
  // to OWNED, the use button lights up and the case changes its sprite.
  store.Write(GunBuyKey(i), 1);
  SetBuyButton(i);
  SetUseButton(i);
  SetCaseSprite();
  PlayClip(_buyBtnClickSound);
}

void ShopManager::UseBtnClick() {
  const int i = nowOpenCase;
  // Only an owned gun can be equipped, whatever the button's state.
  if (!ValidCase(i) || !Owned(i)) return;
  // Written before the refreshes, which read this key to darken the use button and move the in-use
  // sprite from the previous gun to this one.
  Progress(*this).Write(keys::kUsingGun, i);
  SetUseButton(i);
  SetCaseSprite();
  PlayClip(_useBtnClickSound);
}

void ShopManager::BtnClickPlayClip() { PlayClip(_btnClickSound); }

void ShopManager::PlayClip(const tf::AssetRef<tf::AudioClip>& _clip) {
  // Without an audio source or a clip the call is silent, so both may be left unset.
  if (tf::AudioSource* src = _audioSrc.Get(); src && _clip) src->PlayOneShot(_clip.Get());
}

void ShopManager::LoadScene() { GetWorld().RequestSceneLoad(scenes::kMain); }

}  // namespace twofold
