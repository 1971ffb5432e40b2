// Bullet flight, look-ahead, the tag table and impact effects.
#include "game/shooting/projectile.h"

#include <cmath>

#include "game/enemies/enemy_controller.h"
#include "game/flow/progress_keys.h"
#include "game/obstacles/chest_controller.h"
#include "game/obstacles/rolling_grander.h"
#include "game/obstacles/hex_control.h"
#include "game/obstacles/rolling_barrel.h"
#include "game/shooting/target_wobble.h"
#include "platform/camera/camera.h"
#include "platform/core/layers.h"
#include "platform/core/world.h"
#include "platform/fx/particle_effect.h"
#include "platform/physics/collider.h"
#include "platform/services/haptics.h"
#include "platform/store/progress_store.h"

namespace twofold {
namespace {

// Tested in this order; the first match wins.
constexpr Projectile::TagRule kTagTable[] = {
    {"Enemy", Projectile::HitTarget::Enemy, false, true},
    {"headShot", Projectile::HitTarget::HeadShot, true, true},
    {"rollingGrinder", Projectile::HitTarget::RollingGrinder, true, true},
    {"rollingBarrel", Projectile::HitTarget::RollingBarrel, true, true},
    {"hex", Projectile::HitTarget::Hex, true, false},
    {"chest", Projectile::HitTarget::Chest, false, true},
};
constexpr Projectile::TagRule kOtherTag{"", Projectile::HitTarget::Other, false, true};

// Hands a player bullet's hit to the component the tag selects, on `holder`.
void Dispatch(Projectile::HitTarget target, tf::SceneObject& holder) {
  // A tagged object without its component is an authoring error the content checker reports.
  switch (target) {
    case Projectile::HitTarget::RollingGrinder:
      if (auto* grinder = holder.GetComponent<RollingGrander>()) grinder->GetHit();
      break;
    case Projectile::HitTarget::Chest:
      if (auto* chest = holder.GetComponent<ChestController>()) chest->PlayCoinPs();
      break;
    case Projectile::HitTarget::RollingBarrel:
      if (auto* barrel = holder.GetComponent<RollingBarrel>()) barrel->GetHit();
      break;
    case Projectile::HitTarget::Hex:
      if (auto* hex = holder.GetComponent<HexControl>()) hex->GetHit();
      break;
    case Projectile::HitTarget::Enemy:
      // The enemy applies the stored damage level instead of the 1.
      if (auto* enemy = holder.GetComponent<EnemyController>()) enemy->GetHit(1, true);
      break;
    case Projectile::HitTarget::HeadShot:
      if (auto* enemy = holder.GetComponent<EnemyController>()) enemy->GetHeadShot();
      break;
    case Projectile::HitTarget::Other:  // an untagged collider only stops the bullet
      break;
  }
}

}  // namespace

void Projectile::Declare(tf::TypeBuilder<Projectile>& t) {
  t.Field("_stickmanBullet", &Projectile::_stickmanBullet);
  t.Field("velocity", &Projectile::velocity);
  t.Field("raycastAdvance", &Projectile::raycastAdvance);
  t.Field("lifeTime", &Projectile::lifeTime);
  t.Field("damage", &Projectile::damage);
  t.Field("isHit", &Projectile::isHit);
  t.Field("time", &Projectile::time);
  t.Field("impactEffect", &Projectile::impactEffect);
  t.Field("impactPsPlay", &Projectile::impactPsPlay);
}

const Projectile::TagRule& Projectile::RuleFor(const tf::SceneObject& hit) {
  for (const TagRule& r : kTagTable)
    if (hit.CompareTag(r.tag)) return r;
  return kOtherTag;
}

void Projectile::OnCreate() {
  // The gun is fired in the per-frame steps, the camera that carries it is placed after them:
  // a bullet left where it was cloned would be drawn that far behind the muzzle (at low frame
  // rates, a big blob beside the grip). It keeps its place in the view until it starts to fly.
  if (_stickmanBullet || Owner().IsTemplate()) return;
  tf::Camera* cam = tf::Camera::Main(GetWorld());
  if (!cam || &cam->Owner() == &Owner() || Owner().transform.Parent()) return;
  GetTransform().SetParent(&cam->GetTransform(), true);
  ridingView_ = true;
}

void Projectile::LeaveTheView() {
  ridingView_ = false;
  GetTransform().SetParent(nullptr, true);
}

void Projectile::OnFirstFrame() {
  // Every player shot gives one haptic pulse, when the player keeps them on.
  if (_stickmanBullet || Progress(*this).Read(keys::kVibration) != 1) return;
  if (tf::Haptics* h = GetWorld().GetServices().haptics) h->Impact(tf::HapticStrength::Medium);
}

void Projectile::OnPhysicsStep() {
  tf::World& world = GetWorld();
  const float dt = world.GetTime().fixedDeltaTime;
  if (ridingView_) LeaveTheView();  // from the muzzle where the gun is now
  tf::Transform& tr = GetTransform();
  const tf::Vec3 forward = tr.Forward();
  const tf::Vec3 step = forward * dt * velocity;
  tr.SetPosition(tr.Position() + step);
  time += dt;
  if (!_stickmanBullet && !isHit) {
    const auto* physics = world.GetModule<tf::PhysicsWorld>();
    const tf::LayerMask everyLayerButIgnore{~(1u << tf::Layers::kIgnoreRaycast)};
    // Triggers (kill zones, the squad's bullets) are not in a player bullet's way.
    if (physics && physics->Raycast(tr.Position(), forward, glm::length(step) * raycastAdvance, everyLayerButIgnore,
                                    hitPoint, tf::TriggerQuery::Ignore))
      HandleHit(hitPoint);
  }
  if (time > lifeTime) world.Destroy(&Owner());
}

void Projectile::HandleHit(const tf::RaycastHit& hit) {
  isHit = true;
  impactPsPlay = true;
  GetWorld().Destroy(&Owner());  // at the end of the frame: the rest of this step still runs
  tf::SceneObject* object = hit.object.Get();
  if (object) {
    const TagRule& rule = RuleFor(*object);
    tf::SceneObject* holder = rule.onParent ? object->Parent() : object;
    if (holder) Dispatch(rule.target, *holder);
    // Practice targets rock back where they are hit.
    if (auto* wobble = object->GetComponentInParent<TargetWobble>()) wobble->Hit();
    if (!rule.showImpact) impactPsPlay = false;
  }
  if (impactPsPlay) ShowImpact(hit.point);
}

void Projectile::ReserveInFlight(tf::World& world, const tf::SceneObject& bullet, float interval, std::size_t guns) {
  const auto* p = bullet.GetComponent<Projectile>();
  if (!p || !(interval > 0) || guns == 0) return;
  // One more than fit in the time, for a shot fired as the oldest one is removed.
  const auto within = [interval](float seconds) { return static_cast<std::size_t>(std::ceil(seconds / interval)) + 1; };
  world.ReserveClones(bullet, guns * within(p->lifeTime));
  // An impact carried as a child comes with the bullet's own clone.
  const tf::SceneObject* impact = p->impactEffect.Get();
  if (impact && !impact->transform.IsChildOf(&bullet.transform)) world.ReserveClones(*impact, guns * within(1.0f));
}

void Projectile::ShowImpact(const tf::Vec3& point) {
  tf::SceneObject* effect = impactEffect.Get();
  if (!effect) return;
  // Faces along the camera's position taken as a direction from the origin.
  const tf::Camera* cam = tf::Camera::Main(GetWorld());
  const tf::Vec3 look = cam ? cam->GetTransform().Position() : tf::Vec3(0, 0, -1);
  tf::World& world = GetWorld();
  tf::SceneObject* copy = world.Clone(*effect, point, tf::LookRotation(look));
  world.Destroy(copy, 1.0f);
}

void Projectile::OnTriggerContact(tf::Collider& other) {
  tf::World& world = GetWorld();
  if (tf::SceneObject* effect = impactEffect.Get(); effect && effect->transform.IsChildOf(&GetTransform())) {
    effect->transform.SetParent(nullptr, true);
    if (auto* ps = effect->GetComponent<tf::ParticleEffect>()) ps->Play();
    world.Destroy(effect, 1.0f);
  }
  world.Destroy(&Owner());
  if (other.Owner().CompareTag("Enemy")) {
    if (auto* enemy = other.GetComponent<EnemyController>()) enemy->GetHit(damage, false);
  }
}

}  // namespace twofold
