// Chest hits, the safe box's shake, the opening and the burst of coin pieces.
#include "game/obstacles/chest_controller.h"

#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/fx/particle_effect.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tween_module.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/world_text.h"

namespace twofold {

// Counts hits down to zero, shaking the safe box on each hit before the last, then opens the chest
// and bursts its coin pieces. PlayCoinPs drives it all: it either starts a shake or disables the
// collider and starts the ConfetiPlay routine, which runs the burst and later turns off colliders.
// The disabled collider doubles as the opened state, which decides the scale a finished shake
// leaves the box at. OnFirstFrame must record the rest scale before the first hit.
void ChestController::Declare(tf::TypeBuilder<ChestController>& t) {
  t.Field("_health", &ChestController::_health);
  t.Field("_safeboxGo", &ChestController::_safeboxGo).Required();
  t.Field("handle", &ChestController::handle);
  t.Field("_animator", &ChestController::_animator).Required();
  t.Field("_collider", &ChestController::_collider).Required();
  t.Field("_goldPs", &ChestController::_goldPs);
  t.Field("_confetiLeft", &ChestController::_confetiLeft);
  t.Field("_confetiRight", &ChestController::_confetiRight);
  t.Field("_healthChest", &ChestController::_healthChest);
  t.Field("money", &ChestController::money).Required();
  t.Field("boomPoint", &ChestController::boomPoint).Required();
  // After the default components, as the level content expects.
  t.ExecutionOrder(200);
}

void ChestController::OnFirstFrame() {
  if (tf::SceneObject* box = _safeboxGo.Get()) safeboxRest_ = box->transform.LocalScale();
  if (tf::WorldText* txt = _healthChest.Get()) txt->SetNumber(_health);
}

// A missing collider reads as closed, since there is nothing to carry the opened mark.
bool ChestController::IsOpen() const {
  const tf::BoxCollider* c = _collider.Get();
  return c && !c->Enabled();
}

// Each call takes one from the count. Starting at 3, the first two hits leave 2 and 1 and shake
// the box; the third reaches 0 and goes on to the opening.
void ChestController::PlayCoinPs() {
  --_health;
  if (tf::WorldText* txt = _healthChest.Get()) txt->SetNumber(_health);
  if (tf::ParticleEffect* ps = _goldPs.Get()) ps->Play();
  tf::SceneObject* box = _safeboxGo.Get();
  if (_health > 0) {
    if (box) ShakeSafebox(*box);
    return;
  }
  // Besides marking the chest opened, this is what makes ShakeEnded choose the opened scale from
  // here on.
  if (tf::BoxCollider* c = _collider.Get()) c->SetEnabled(false);
  if (tf::WorldText* txt = _healthChest.Get()) txt->SetEnabled(false);
  if (tf::Animator* a = _animator.Get()) a->SetTrigger("openChest");
  StartRoutine(ConfetiPlay());
  if (box) {
    // A shake from the previous hit may still be running and would go on changing the scale, so it
    // is ended before the opened scale is set.
    tf::Tweens(GetWorld()).Kill(*box);
    box->transform.SetLocalScale(tf::Vec3(kOpenedSafeboxScale));
  }
}

void ChestController::ShakeSafebox(tf::SceneObject& box) {
  // A shake still running is ended first and the box put back at rest: otherwise the first shake's
  // end would rewind the second, leaving the box paused off its rest scale.
  tf::TweenSystem& tweens = tf::Tweens(GetWorld());
  tweens.Kill(box);
  box.transform.SetLocalScale(safeboxRest_);
  tweens.ShakeScale(box, 0.3f, tf::Vec3(0.1f), 10, 90, true)
      .SetEase(tf::Ease::OutQuart)
      .OnComplete([self = tf::Ref<ChestController>(this)] {
        // The callback holds a Ref instead of a bare pointer, because the chest may be destroyed
        // during the 0.3 s shake.
        if (ChestController* c = self.Get()) c->ShakeEnded();
      });
}

void ChestController::ShakeEnded() {
  tf::SceneObject* box = _safeboxGo.Get();
  if (!box) return;
  box->transform.SetLocalScale(IsOpen() ? tf::Vec3(kOpenedSafeboxScale) : safeboxRest_);
}

// Times count from the opening: the burst comes at 0.2 s and the colliders go at 1.2 s. The box is
// looked up again after the waits, as it may be gone by then.
tf::Routine ChestController::ConfetiPlay() {
  co_await tf::WaitSeconds(0.2);
  Boom();
  co_await tf::WaitSeconds(1);
  if (tf::SceneObject* box = _safeboxGo.Get()) {
    DisableCollidersUnder(box->Child(0));
    DisableCollidersUnder(box->Child(3));
  }
}

void ChestController::DisableCollidersUnder(tf::SceneObject* part) {
  if (!part) return;
  part->GetComponentsInChildren<tf::Collider>(found_);
  for (tf::Collider* c : found_) c->SetEnabled(false);
}

void ChestController::Boom() {
  tf::SceneObject* coins = money.Get();
  if (!coins) return;
  const tf::SceneObject* centre = boomPoint.Get();
  // Without a boomPoint the burst is centred on the chest itself.
  const tf::Vec3 at = centre ? centre->transform.Position() : GetTransform().Position();
  // All pieces are handed to the simulation first, then pushed, so each one feels the same burst.
  for (std::size_t i = 0; i < coins->ChildCount(); ++i)
    if (tf::SceneObject* piece = coins->Child(i))
      if (auto* body = piece->GetComponent<tf::Rigidbody>()) body->isKinematic = false;
  // Only direct children are pushed; a piece without a rigid body of its own is skipped.
  for (std::size_t i = 0; i < coins->ChildCount(); ++i)
    if (tf::SceneObject* piece = coins->Child(i))
      if (auto* body = piece->GetComponent<tf::Rigidbody>()) body->AddExplosionForce(750, at, 10, 0, tf::ForceMode::Force);
}

}  // namespace twofold
