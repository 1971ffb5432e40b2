// The player's gun: turns toward the aimed point, fires while the finger is held (or on its own
// with auto-fire), kicks back.
#pragma once
#include <algorithm>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/field_io.h"

namespace tf {
class AudioSource;
}

namespace twofold {

class GameController;

class Shooter : public tf::Component {
  TF_COMPONENT(Shooter, tf::Component)
 public:
  bool debugDraw = false;
  tf::TemplateRef projectile;  // the bullet to spawn (set when the gun is created)
  float fireRate = 0.3f;       // seconds between shots
  float time = 0;              // seconds since the last shot
  tf::Vec3 targetPos{0};
  bool isRecoil = false;
  float recoilZ = 0;           // smallest kick along world z; the largest is twice this
  float returnSpeed = 10;      // per second
  tf::Vec3 constGunPos{0};     // rest position the kick returns to (the gun's local placement)
  tf::Ref<tf::SceneObject> barrel;
  tf::Ref<tf::AudioSource> _audioSource;
  tf::AssetRef<tf::AudioClip> shootSfx;
  bool isGaming = false;
  tf::Ref<GameController> _gameController;
  tf::Ref<tf::SceneObject> crosshair;
  tf::Vec3 defaultScale{1};
  bool autoFire = false;  // fire on its own at the cadence, without the finger held (a setting)

  static void Declare(tf::TypeBuilder<Shooter>& t);

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  // Seconds between shots from the stored fire-rate level: (31 - level) / 100.
  void UpdateGunUpgrade();
  // Levels outside 1 to 21 read as the nearest end: past 21 the interval would reach 0 and the gun
  // would fire every frame.
  static float FireIntervalFor(int fireRateLevel) {
    return static_cast<float>(31 - std::clamp(fireRateLevel, 1, 21)) / 100.0f;
  }
  // Re-reads the auto-fire setting from the store.
  void UpdateAutoFire();
  // Stores the aimed point and turns the gun to look at it.
  void SetNewPos(const tf::Vec3& _targetPos);

  int ShotsFired() const { return shots_; }

  // Puts the gun away for the rest of the level: it goes from view and fires no more (the finale
  // and the end screens show the scene without it).
  void Holster();
  bool Holstered() const { return holstered_; }

 private:
  void FireCheck();
  void Fire();
  void RecoilReturn();
  int shots_ = 0;
  bool holstered_ = false;
};

}  // namespace twofold
