// Fire cadence, shots, the crosshair pulse and the recoil.
#include "game/shooting/shooter.h"

#include <algorithm>

#include "game/flow/game_controller.h"
#include "game/flow/progress_keys.h"
#include "game/shooting/projectile.h"
#include "platform/audio/audio_source.h"
#include "platform/core/debug_lines.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/store/progress_store.h"
#include "platform/tween/tween_module.h"
#include "platform/tween/tween_system.h"

namespace twofold {

void Shooter::Declare(tf::TypeBuilder<Shooter>& t) {
  t.Field("debugDraw", &Shooter::debugDraw);
  t.Field("projectile", &Shooter::projectile);
  t.Field("fireRate", &Shooter::fireRate);
  t.Field("time", &Shooter::time);
  t.Field("targetPos", &Shooter::targetPos);
  t.Field("isRecoil", &Shooter::isRecoil);
  t.Field("recoilZ", &Shooter::recoilZ);
  t.Field("returnSpeed", &Shooter::returnSpeed);
  t.Field("constGunPos", &Shooter::constGunPos);
  t.Field("barrel", &Shooter::barrel).Required();
  t.Field("_audioSource", &Shooter::_audioSource);
  t.Field("shootSfx", &Shooter::shootSfx);
  t.Field("isGaming", &Shooter::isGaming);
  t.Field("_gameController", &Shooter::_gameController);
  t.Field("crosshair", &Shooter::crosshair);
  t.Field("defaultScale", &Shooter::defaultScale);
  t.Field("autoFire", &Shooter::autoFire);
}

void Shooter::OnCreate() {
  // The kick returns to where the gun was created under its parent.
  constGunPos = GetTransform().LocalPosition();
}

void Shooter::OnFirstFrame() {
  if (tf::SceneObject* o = GetWorld().FindWithTag("GameController")) _gameController = o->GetComponent<GameController>();
  if (GameController* gc = _gameController.Get()) {
    crosshair = gc->_crosshair;
    // Taken before this gun has fired, so it is the crosshair's resting size and not one caught in
    // the middle of a pulse.
    if (tf::SceneObject* c = crosshair.Get()) defaultScale = c->transform.LocalScale();
  }
  UpdateGunUpgrade();
  UpdateAutoFire();
  // Must follow UpdateGunUpgrade, because the interval sizes the reservation: a bullet living 2 s
  // at 0.3 s between shots needs ceil(6.67) + 1 = 8 clones.
  if (const tf::SceneObject* bullet = projectile.Get()) Projectile::ReserveInFlight(GetWorld(), *bullet, fireRate, 1);
}

// Level 11 gives (31 - 11) / 100 = 0.2 s; level 30 is held at 21 and gives 0.1 s.
void Shooter::UpdateGunUpgrade() { fireRate = FireIntervalFor(Progress(*this).Read(keys::kFireRate)); }

void Shooter::UpdateAutoFire() { autoFire = Progress(*this).Read(keys::kAutoFire) == 1; }

void Shooter::SetNewPos(const tf::Vec3& _targetPos) {
  targetPos = _targetPos;
  const tf::Vec3 d = _targetPos - GetTransform().Position();
  // A target on top of the gun gives no direction to look in, so the gun keeps its rotation. The
  // limit is on the squared distance, about 1e-6 units.
  if (glm::dot(d, d) > 1e-12f) GetTransform().SetRotation(tf::LookRotation(d));
}

void Shooter::Holster() {
  // OnFrame also tests this flag, so the gun stays silent even if its object is made active again.
  holstered_ = true;
  // The gun is the whole object the shooter sits on; inactive, it neither draws nor steps.
  Owner().SetActive(false);
}

void Shooter::OnFrame() {
  if (!isGaming || holstered_) return;
  FireCheck();
  if (isRecoil) RecoilReturn();
}

void Shooter::FireCheck() {
  const tf::Input* input = GetWorld().GetServices().input;
  if (!input) return;
  // With auto-fire the finger only aims: the gun keeps its cadence whether a finger is down or not,
  // so a lift must not restart it either.
  if (autoFire || input->PointerHeld()) {
    // The first shot leaves on touch-down; then only once the summed frame times exceed the interval.
    if (time == 0 || time > fireRate) {
      Fire();
      time = 0;
    }
    // Added after the shot, so time leaves 0, the value that means fire at once. With 0.03 s
    // frames and a 0.1 s interval, the next shot comes four frames later, at 0.12.
    time += GetWorld().GetTime().deltaTime;
  }
  // Back to 0, so the next touch fires at once instead of waiting out the interval.
  if (!autoFire && input->PointerReleased()) time = 0;
  if (debugDraw) {
    if (auto* lines = GetWorld().GetModule<tf::DebugLines>()) {
      const tf::Vec3 from = barrel ? barrel->transform.Position() : GetTransform().Position();
      lines->Line(from, targetPos, tf::Color{1, 0, 0, 1});
    }
  }
}

void Shooter::Fire() {
  ++shots_;
  if (tf::AudioSource* src = _audioSource.Get(); src && shootSfx) src->PlayOneShot(shootSfx.Get());
  tf::World& world = GetWorld();
  if (tf::SceneObject* bullet = projectile.Get()) {
    const tf::Vec3 muzzle = barrel ? barrel->transform.Position() : GetTransform().Position();
    // The bullet flies along its own forward axis, so it takes the rotation SetNewPos gave the
    // gun; the barrel supplies only the starting point.
    world.Clone(*bullet, muzzle, GetTransform().Rotation());
  }
  if (tf::SceneObject* c = crosshair.Get()) {
    tf::TweenSystem& tweens = tf::Tweens(world);
    const tf::Vec3 rest = defaultScale;
    // The callback runs later, so it holds a Ref and checks it again. Both tweens aim at sizes
    // derived from the stored rest scale, so overlapping pulses cannot add up.
    tweens.Scale(*c, rest * 1.2f, 0.05f).OnComplete([&tweens, c = tf::Ref<tf::SceneObject>(c), rest] {
      if (tf::SceneObject* o = c.Get()) tweens.Scale(*o, rest, 0.05f);
    });
  }
  if (isRecoil) {
    // The sign of recoilZ sets the direction: -0.1 gives a kick between -0.1 and -0.2.
    const float kick = world.GetRandom().Range(recoilZ, 2 * recoilZ);
    GetTransform().SetPosition(GetTransform().Position() + tf::Vec3(0, 0, kick));
  }
}

void Shooter::RecoilReturn() {
  // The share of the remaining offset removed this frame: speed 10 over 0.02 s gives 0.2, so an
  // offset of 0.1 shrinks to 0.08. Capping it at 1 keeps a long frame from overshooting the rest
  // position.
  const float k = std::clamp(returnSpeed * GetWorld().GetTime().deltaTime, 0.0f, 1.0f);
  const tf::Vec3 p = GetTransform().LocalPosition();
  GetTransform().SetLocalPosition(p + (constGunPos - p) * k);
}

}  // namespace twofold
