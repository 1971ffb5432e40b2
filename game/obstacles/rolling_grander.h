// The rolling grinder: a health block that, once shot open, turns on its kill zones and may slide
// across the road.
#pragma once
#include "platform/core/component.h"
#include "platform/core/field_io.h"

namespace tf {
class Animator;
class BoxCollider;
class ParticleEffect;
class WorldText;
}  // namespace tf

namespace twofold {

class RollingGrander : public tf::Component {
  TF_COMPONENT(RollingGrander, tf::Component)
 public:
  float targetPosMoveSpeed = 0;  // units per second of the slide after opening; 0 or less: no slide
  int _multiplierHealth = 1;
  int _health = 0;
  tf::Ref<tf::WorldText> _healthTxt;
  tf::Ref<tf::SceneObject> _healthGo;
  tf::Ref<tf::BoxCollider> _collider;
  tf::Ref<tf::BoxCollider> _colliderTwo;    // optional
  tf::Ref<tf::BoxCollider> _colliderThree;  // optional
  tf::Ref<tf::Animator> _animator;
  tf::Ref<tf::ParticleEffect> _obstancleOpenPs;  // optional, with its sound on the same object
  tf::Ref<tf::ParticleEffect> _obstaclesHitPs;   // optional
  int damagePrefs = 0;
  tf::Vec3 targetPosition{0};  // where the slide goes, in world space

  static void Declare(tf::TypeBuilder<RollingGrander>& t);

  void OnFirstFrame() override;

  // One player-gun hit. Hits after the grinder has opened are ignored: each would start another
  // slide toward a new target alongside the running one.
  void GetHit();
  // Reads the damage level once; the grinder keeps it for its whole life.
  void RefreshHealth();
  bool IsOpen() const { return opened_; }

 private:
  void SetHealth();
  void Open();
  tf::Routine MovePlatform();

  bool opened_ = false;
};

}  // namespace twofold
