// The squad's guns and their aim.
#include "game/squad/stickman_shooter.h"

#include "game/shooting/projectile.h"
#include "platform/core/world.h"

namespace twofold {

void StickmanShooter::Declare(tf::TypeBuilder<StickmanShooter>& t) {
  t.Field("bullet", &StickmanShooter::bullet);
  t.Field("fireRate", &StickmanShooter::fireRate);
  t.Field("fireDamage", &StickmanShooter::fireDamage);
  t.Field("velocity", &StickmanShooter::velocity);
  t.Field("barrel", &StickmanShooter::barrel).Required();
  t.Field("isShoot", &StickmanShooter::isShoot);
}

void StickmanShooter::SetValues(const tf::TemplateRef& _bullet, float _fireRate, float _fireDamage, float _velocity) {
  bullet = _bullet;
  fireRate = _fireRate;
  fireDamage = _fireDamage;
  velocity = _velocity;
}

void StickmanShooter::StartFiring() {
  isShoot = true;
  StartRoutine(FiringGun());
}

void StickmanShooter::StartClass() { StartFiring(); }

tf::Routine StickmanShooter::FiringGun() {
  // A merged stickman starts firing before its set-up hands the gun its values: they come first.
  co_await tf::WaitSeconds(0.5);
  while (isShoot) {
    if (tf::SceneObject* b = bullet.Get()) {
      // Written into the shared template just before the copy, so each bullet keeps this gun's speed.
      if (auto* p = b->GetComponent<Projectile>()) p->velocity = velocity;
      const tf::SceneObject* muzzle = barrel.Get();
      const tf::Vec3 at = muzzle ? muzzle->transform.Position() : GetTransform().Position();
      GetWorld().Clone(*b, at, GetTransform().Rotation());
      ++shots_;
    }
    co_await tf::WaitSeconds(fireRate);
  }
}

tf::Quat EnemyAim::Pass(const tf::SceneObject& spawner, const tf::Vec3& from) {
  for (std::size_t i = 0; i < spawner.ChildCount(); ++i) {
    const tf::SceneObject* enemy = spawner.Child(i);
    const float z = enemy->transform.LocalPosition().z;
    if (z < minPosZ) {  // strictly: a tie keeps the target already held
      minPosZ = z;
      nearestEnemyPos = enemy->transform.Position();
    }
  }
  nearestEnemyPos += tf::Vec3(0, 0, 0.2f);
  const tf::Vec3 d = nearestEnemyPos - from;
  return glm::dot(d, d) > 1e-12f ? tf::LookRotation(d) : tf::Quat(1, 0, 0, 0);
}

tf::Routine SetTargetEnemy(const tf::Ref<tf::SceneObject>& enemyCreator, tf::Quat& lookRot, const tf::SceneObject& self) {
  EnemyAim aim;
  while (true) {
    co_await tf::WaitEndOfFrame();
    if (const tf::SceneObject* spawner = enemyCreator.Get()) lookRot = aim.Pass(*spawner, self.transform.Position());
  }
}

}  // namespace twofold
