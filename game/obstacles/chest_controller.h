// The treasure chest: counts the player's hits, shakes its safe box, and on the last hit opens and
// bursts the coin pieces inside.
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_io.h"

namespace tf {
class Animator;
class BoxCollider;
class Collider;
class ParticleEffect;
class WorldText;
}  // namespace tf

namespace twofold {

class ChestController : public tf::Component {
  TF_COMPONENT(ChestController, tf::Component)
 public:
  // The safe box's scale once the chest has opened.
  static constexpr float kOpenedSafeboxScale = 0.3f;

  int _health = 3;  // hits still needed
  tf::Ref<tf::SceneObject> _safeboxGo;  // children 0 and 3 lose their colliders after the burst
  tf::Ref<tf::SceneObject> handle;
  tf::Ref<tf::Animator> _animator;
  tf::Ref<tf::BoxCollider> _collider;  // disabled when the chest opens: that marks it opened
  tf::Ref<tf::ParticleEffect> _goldPs;
  tf::Ref<tf::ParticleEffect> _confetiLeft;
  tf::Ref<tf::ParticleEffect> _confetiRight;
  tf::Ref<tf::WorldText> _healthChest;
  tf::Ref<tf::SceneObject> money;  // every direct child carries a rigid body, kinematic until the burst
  tf::Ref<tf::SceneObject> boomPoint;

  static void Declare(tf::TypeBuilder<ChestController>& t);

  void OnFirstFrame() override;

  // One player-gun hit, whatever the damage level.
  void PlayCoinPs();
  bool IsOpen() const;
  const tf::Vec3& SafeboxRestScale() const { return safeboxRest_; }

 private:
  tf::Routine ConfetiPlay();
  void Boom();
  void DisableCollidersUnder(tf::SceneObject* part);
  void ShakeSafebox(tf::SceneObject& box);
  void ShakeEnded();

  tf::Vec3 safeboxRest_{1};  // recorded at set-up: every shake starts from and returns to it
  std::vector<tf::Collider*> found_;
};

}  // namespace twofold
