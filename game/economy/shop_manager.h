// The shop scene's controller: nine guns unlocked by level, bought with coins and equipped.
#pragma once
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/field_io.h"
#include "platform/ui/sprite.h"

namespace tf {
class AudioSource;
class Button;
class Text;
}  // namespace tf

namespace twofold {

class ShopManager : public tf::Component {
  TF_COMPONENT(ShopManager, tf::Component)
 public:
  static constexpr int kGunCount = 9;

  bool test = false;  // the level and coins come from the fields, not the store, at creation
  int level = 0;
  int coin = 0;
  tf::Ref<tf::Text> _levelTxt, _coinTxt;
  tf::AssetRef<tf::Sprite> _normalCaseSprite, _isBuyCaseSprite, _isUseCaseSprite;
  tf::Ref<tf::Button> _buyBtn, _useBtn;
  tf::Ref<tf::SceneObject> _showGun;       // the nine gun models as children 0 to 8
  tf::Ref<tf::SceneObject> _caseElements;  // the nine cases; each case's child 1 is its lock, 3 its selection frame
  std::vector<int> _openLevels, _openCoins;
  tf::Ref<tf::AudioSource> _audioSrc;
  tf::AssetRef<tf::AudioClip> _btnClickSound, _buyBtnClickSound, _useBtnClickSound;
  int nowOpenCase = 0;

  static void Declare(tf::TypeBuilder<ShopManager>& t);

  void OnCreate() override;
  void OnFirstFrame() override;

  void ClickCase(int option);
  void BuyBtnClick();
  void UseBtnClick();
  void BtnClickPlayClip();
  void PlayClip(const tf::AssetRef<tf::AudioClip>& _clip);
  void LoadScene();

  void SetLockedForLevels();
  void SetLevelandCoin();
  void SetCaseSprite();
  void SetBuyButton(int option);
  void SetUseButton(int option);
  // The selection frame (child 3 of a case) shows on the chosen case only.
  void SetSelectedCase(int option);

  // Whether gun i is unlocked by the level; owned (its key is 1).
  bool Unlocked(int i) const;
  bool Owned(int i) const;

 private:
  // Both lists hold an entry for every gun, so index i is safe to read.
  bool ValidCase(int i) const;
};

}  // namespace twofold
