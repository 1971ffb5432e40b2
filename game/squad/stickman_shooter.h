// A stickman's gun, which fires the squad's bullets at a fixed interval, and the aiming routine that
// picks the most advanced enemy among the spawner's children.
#pragma once
#include "platform/core/component.h"
#include "platform/core/field_io.h"

namespace twofold {

class StickmanShooter : public tf::Component {
  TF_COMPONENT(StickmanShooter, tf::Component)
 public:
  tf::TemplateRef bullet;  // a Projectile of the stickman kind
  float fireRate = 0.5f;   // seconds between shots
  float fireDamage = 1;    // kept with the gun; a hit deals the bullet's own damage
  float velocity = 40;     // written into each bullet
  tf::Ref<tf::SceneObject> barrel;
  bool isShoot = false;

  static void Declare(tf::TypeBuilder<StickmanShooter>& t);

  void SetValues(const tf::TemplateRef& _bullet, float _fireRate, float _fireDamage, float _velocity);
  void StartFiring();
  void StartClass();
  tf::Routine FiringGun();

  int ShotsFired() const { return shots_; }

 private:
  int shots_ = 0;
};

// The state of one run of the aiming routine and its pass over the enemies.
struct EnemyAim {
  float minPosZ = 10;  // kept for the routine's whole life: a new target must beat every z seen
  tf::Vec3 nearestEnemyPos{0};

  // Scans the spawner's children in child order, slides the aim point 0.2 along +z (the shift
  // accumulates between targets) and returns the rotation from `from` toward the aim point.
  tf::Quat Pass(const tf::SceneObject& spawner, const tf::Vec3& from);
};

// The aiming routine: at the end of every frame, one pass from `self`'s position, written into
// `lookRot`. Passes begin once `enemyCreator` holds the spawner (a merged stickman starts aiming
// before its set-up has found it). Run it on a component of `self`, which owns both references.
tf::Routine SetTargetEnemy(const tf::Ref<tf::SceneObject>& enemyCreator, tf::Quat& lookRot, const tf::SceneObject& self);

}  // namespace twofold
