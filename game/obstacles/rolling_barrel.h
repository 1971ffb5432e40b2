// A rolling barrel on the road: shows its health, takes the player's hits and, when shot open,
// bursts and switches its kill zone on for 0.2 s.
#pragma once
#include "platform/core/component.h"
#include "platform/core/field_io.h"

namespace tf {
class BoxCollider;
class Collider;
class ParticleEffect;
class Renderer;
class WorldText;
}  // namespace tf

namespace twofold {

class RollingBarrel : public tf::Component {
  TF_COMPONENT(RollingBarrel, tf::Component)
 public:
  static constexpr float kKillZoneSeconds = 0.2f;

  int _multiplierHealth = 1;  // shots needed to open the barrel
  int _health = 0;
  tf::Ref<tf::WorldText> _healthTxt;
  tf::Ref<tf::SceneObject> _healthGo;  // the health display, hidden when the barrel opens
  tf::Ref<tf::BoxCollider> _collider;  // the kill zone
  tf::Ref<tf::ParticleEffect> _obstancleOpenPs;  // optional, with a sound source
  tf::Ref<tf::ParticleEffect> _obstaclesHitPs;   // optional
  tf::Ref<tf::Renderer> _meshRenderer;
  int damagePrefs = 0;
  // The collider bullets hit (tagged "rollingBarrel"), switched off when the barrel opens.
  tf::Ref<tf::Collider> _hitCollider;

  static void Declare(tf::TypeBuilder<RollingBarrel>& t);

  void OnFirstFrame() override;

  void GetHit();
  void RefreshHealth();
  bool Opened() const { return opened_; }

 private:
  void SetHealth();
  tf::Routine CloseRollingBarrel();
  bool opened_ = false;
};

}  // namespace twofold
