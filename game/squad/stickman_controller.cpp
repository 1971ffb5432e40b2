// The stickman unit: set-up, the per-frame turn, the captive's join run and arrival, explosions.
#include "game/squad/stickman_controller.h"

#include <algorithm>

#include "game/flow/game_controller.h"
#include "game/shooting/projectile.h"
#include "game/squad/stickman_group.h"
#include "game/squad/stickman_shooter.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/fx/particle_effect.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween_module.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/world_text.h"

namespace twofold {

namespace {
// Takes a stickman from set-up through its run into the squad to its explosion. OnFirstFrame looks
// up the shared objects and picks a side. MoveToGroup then parents a captive to the group and
// tweens it to the next slot, where ArriveInGroup starts its firing and aiming and offers it for
// merging. lookRot links aiming to movement: it is handed to the aiming routine, and OnFrame turns
// the body toward it. Explosions only hide the body and leave the object in place.
void PlayWithSound(tf::ParticleEffect* ps) {
  if (!ps) return;
  ps->Play();
  if (auto* sound = ps->Owner().GetComponent<tf::AudioSource>()) sound->Play();
}
}  // namespace

void StickmanController::Declare(tf::TypeBuilder<StickmanController>& t) {
  t.Field("rightSide", &StickmanController::rightSide);
  t.Field("_inStickmanGroup", &StickmanController::_inStickmanGroup);
  t.Field("_headTxt", &StickmanController::_headTxt);
  t.Field("_headNumber", &StickmanController::_headNumber);
  t.Field("stickmanGroup", &StickmanController::stickmanGroup);
  t.Field("_defaultStickmanTwoMat", &StickmanController::_defaultStickmanTwoMat);
  t.Field("_rotSpeed", &StickmanController::_rotSpeed);
  t.Field("_bullet", &StickmanController::_bullet);
  t.Field("_fireRate", &StickmanController::_fireRate);
  t.Field("_fireDamage", &StickmanController::_fireDamage);
  t.Field("_velocity", &StickmanController::_velocity);
  t.Field("_stickmanShooter", &StickmanController::_stickmanShooter).Required();
  t.Field("_gameController", &StickmanController::_gameController);
  t.Field("_explodeBlue", &StickmanController::_explodeBlue);
  t.Field("_mergePs", &StickmanController::_mergePs);
  t.Field("_renderer", &StickmanController::_renderer);
  t.Field("_rendererTwo", &StickmanController::_rendererTwo);
  t.Field("_animator", &StickmanController::_animator);
  t.Field("_collider", &StickmanController::_collider);
  t.Field("isMove", &StickmanController::isMove);
  t.Field("_enemyCreator", &StickmanController::_enemyCreator);
  t.Field("notRotateForHelicopter", &StickmanController::notRotateForHelicopter);

  t.Method("SetNumber", &StickmanController::SetNumber);
  t.Method("StickmanMoveToGroup", &StickmanController::StickmanMoveToGroup);
  t.Method("StartTargetLookEnemy", &StickmanController::StartTargetLookEnemy);
  t.Method("MergedManPs", &StickmanController::MergedManPs);
  t.Method("StickmanExplode", &StickmanController::StickmanExplode);
  t.Method("ExplodeKilledFromGroup", &StickmanController::ExplodeKilledFromGroup);
  t.Method("RunHelicopter", &StickmanController::RunHelicopter);
  t.Method("JumpingHelicopter", &StickmanController::JumpingHelicopter);
  t.Method("SetTriggerJump", &StickmanController::SetTriggerJump);
}

// ---- steps -------------------------------------------------------------------------------------

void StickmanController::OnFirstFrame() {
  tf::World& world = GetWorld();
  _animator = GetComponent<tf::Animator>();
  _enemyCreator = world.FindWithTag("enemyCreator");
  if (tf::SceneObject* gc = world.FindWithTag("GameController")) _gameController = gc->GetComponent<GameController>();
  _collider = GetComponent<tf::Collider>();
  // Only members placed in the group or made by a merge can be touched by enemies.
  if (tf::Collider* c = _collider.Get()) c->SetEnabled(_inStickmanGroup);
  if (StickmanShooter* gun = _stickmanShooter.Get()) {
    gun->SetValues(_bullet, _fireRate, _fireDamage, _velocity);
    // Each member that joins adds its gun's bullets in flight to what the level set aside.
    if (const tf::SceneObject* b = _bullet.Get()) Projectile::ReserveInFlight(world, *b, _fireRate, 1);
  }
  if (GameController* gc = _gameController.Get()) stickmanGroup = gc->curStickmanGroup.Get();
  rightSide = true;
  if (!_inStickmanGroup && GetTransform().Position().x < 0) rightSide = false;
  SetNumber();
}

void StickmanController::OnFrame() {
  // Leaves the rotation set by RunHelicopter alone; the blend would otherwise pull it back toward
  // lookRot.
  if (notRotateForHelicopter) return;
  // The fixed step, not the frame time, sets the rate: applied once per frame.
  const float t = std::clamp(GetWorld().GetTime().fixedDeltaTime * _rotSpeed, 0.0f, 1.0f);
  tf::Transform& tr = GetTransform();
  tr.SetRotation(BlendToward(tr.Rotation(), lookRot, t));
}

tf::Quat StickmanController::BlendToward(const tf::Quat& current, const tf::Quat& target, float t) {
  // An all-zero target holds no rotation. Blending fully toward it would give a zero-length result
  // that cannot be normalised.
  if (target.w == 0 && target.x == 0 && target.y == 0 && target.z == 0) return current;
  // A quaternion and its negative describe the same rotation. Flipping the target when the dot
  // product is negative makes the turn take the shorter way round, and keeps the blend of two unit
  // quaternions well away from zero length.
  const tf::Quat to = glm::dot(current, target) < 0 ? -target : target;
  const tf::Quat q((1 - t) * current.w + t * to.w, (1 - t) * current.x + t * to.x, (1 - t) * current.y + t * to.y,
                   (1 - t) * current.z + t * to.z);
  // A component-wise blend is shorter than unit length, so it must be rescaled to be a rotation
  // again.
  return glm::normalize(q);
}

void StickmanController::SetNumber() {
  if (tf::WorldText* txt = _headTxt.Get()) txt->SetNumber(_headNumber);
}

// ---- the join run ------------------------------------------------------------------------------

void StickmanController::StickmanMoveToGroup() { StartRoutine(MoveToGroup()); }

// Finds the next slot outward on this stickman's side, in the group's local space. With two active
// children at x = 0.5 and 1.0 and a multiplier of 0.5, n becomes 3 and the slot is x = 1.5, or
// -1.5 for the mirrored left side. With no group, n stays 1, the first slot.
tf::Vec3 StickmanController::TargetMovePos(float movementMultiplier) const {
  const tf::SceneObject* group = stickmanGroup.Get();
  int n = 1;
  if (group) {
    for (std::size_t i = 0; i < group->ChildCount(); ++i) {
      const tf::SceneObject* child = group->Child(i);
      if (!child->ActiveSelf()) continue;
      const float x = child->transform.LocalPosition().x;
      // A child at exactly x = 0 belongs to neither side. A runner that has been parented but has
      // not arrived counts by where it is now.
      if (rightSide ? x > 0 : x < 0) ++n;
    }
  }
  const float x = static_cast<float>(n) * movementMultiplier;
  return {rightSide ? x : -x, 0, 0};
}

tf::Routine StickmanController::MoveToGroup() {
  co_await tf::WaitFrame();
  // Read after the wait, so the run uses the group as it stands one frame after the call.
  tf::SceneObject* group = stickmanGroup.Get();
  if (!group) co_return;
  // The slot is counted before joining, so the runner does not count itself.
  const tf::Vec3 slot = TargetMovePos(kSlotWidth);
  FireTrigger("runningToGroup");
  tf::Transform& tr = GetTransform();
  tr.LookAt(group->transform.Position());
  // Parenting comes before the tween because the slot is a local position, which has meaning only
  // under the group.
  tr.SetParent(&group->transform, true);
  // The group keeps running meanwhile: the runner catches up with its slot.
  tf::Tweens(GetWorld())
      .MoveLocal(Owner(), slot, 0.8f)
      .SetEase(tf::Ease::Linear)
      .OnComplete([self = tf::Ref<StickmanController>(this)] {
        // The stickman can be destroyed during the 0.8 s run, so the callback tests its reference
        // before using it.
        if (StickmanController* s = self.Get()) s->ArriveInGroup();
      });
}

void StickmanController::ArriveInGroup() {
  FireTrigger("running");
  // The identity rotation lines the stickman up with the group, undoing the turn made for the run.
  GetTransform().SetLocalRotation(tf::Quat(1, 0, 0, 0));
  StartTargetLookEnemy(false);
  // A captive without a second body renderer is still recoloured where it can be.
  if (tf::Renderer* r = _renderer.Get()) r->SetSharedMaterial(_defaultStickmanTwoMat.Get());
  if (tf::Renderer* r = _rendererTwo.Get()) r->SetSharedMaterial(_defaultStickmanTwoMat.Get());
  tf::SceneObject* parent = Owner().Parent();
  if (auto* group = parent ? parent->GetComponent<StickmanGroup>() : nullptr; group && !group->isMerging) {
    // Set before the call so that another runner arriving during the merge does not start a second
    // one.
    group->isMerging = true;
    group->MergeControl(&Owner(), rightSide, kSlotWidth);
  }
  // Fired last, so a stickman that arrives after the path has ended does not stay in the running
  // state requested above.
  if (GameController* gc = _gameController.Get(); gc && gc->endPath) FireTrigger("finishPath");
}

// ---- aiming and firing -------------------------------------------------------------------------

void StickmanController::StartTargetLookEnemy(bool mergedMan) {
  // Every call starts one more firing and one more aiming routine: the game calls it once per stickman.
  if (StickmanShooter* gun = _stickmanShooter.Get()) gun->StartFiring();
  // A merged stickman gets here before its set-up has found the spawner: its scans wait for it.
  StartRoutine(SetTargetEnemy(_enemyCreator, lookRot, Owner()));
  // False is the captive's case: ArriveInGroup has already fired its running trigger, and it gets
  // no merge effect.
  if (mergedMan) {
    PlayWithSound(_mergePs.Get());
    // A merged stickman is started before its own set-up: its animator is looked up now.
    if (auto* animator = GetComponent<tf::Animator>()) animator->SetTrigger("running");
  }
}

void StickmanController::MergedManPs() { PlayWithSound(_mergePs.Get()); }

// ---- explosions --------------------------------------------------------------------------------

void StickmanController::StickmanExplode() { StartRoutine(ExplodeRoutine()); }

// Ends the level along with the stickman, unlike ExplodeKilledFromGroup, which removes one member
// and lets the game go on.
tf::Routine StickmanController::ExplodeRoutine() {
  isMove = false;
  if (GameController* gc = _gameController.Get()) {
    gc->isStickmanExplode = true;
    gc->isGaming = false;
    // The squad is gone: the level ends as a loss (once, whatever else ends it).
    gc->GameOver();
  }
  // Stops the tween registered under this name, which would otherwise go on running after the
  // loss.
  tf::Tweens(GetWorld()).Kill("stickmanPath");
  if (tf::ParticleEffect* ps = _explodeBlue.Get()) ps->Play();
  // The body stays visible for the first 0.1 s of the burst, so it does not vanish before the
  // effect shows.
  co_await tf::WaitSeconds(0.1);
  HideBody();
}

// Hides the number, the first child and the body at once, with no effect and no game over.
void StickmanController::ExplodeKilledFromGroup() {
  isMove = false;
  if (tf::WorldText* txt = _headTxt.Get()) txt->SetEnabled(false);
  if (tf::SceneObject* first = Owner().Child(0)) first->SetActive(false);
  HideBody();
}

void StickmanController::HideBody() {
  if (tf::Renderer* r = _renderer.Get()) r->SetEnabled(false);
  if (tf::Renderer* r = _rendererTwo.Get()) r->SetEnabled(false);
}

// ---- finale hooks ------------------------------------------------------------------------------

void StickmanController::RunHelicopter() {
  notRotateForHelicopter = true;
  GetTransform().SetLocalRotation(tf::Quat(1, 0, 0, 0));
  FireTrigger("runningToGroup");
}

// Fires the same trigger as SetTriggerJump. Each is registered under its own name in Declare, so
// look for uses by name before dropping either.
void StickmanController::JumpingHelicopter() { FireTrigger("jump"); }

void StickmanController::SetTriggerJump() { FireTrigger("jump"); }

void StickmanController::FireTrigger(const char* trigger) {
  if (tf::Animator* a = _animator.Get()) a->SetTrigger(trigger);
}

}  // namespace twofold
