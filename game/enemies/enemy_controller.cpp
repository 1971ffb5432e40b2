// Enemy running, probing, hits, the health tint and the three death routes.
#include "game/enemies/enemy_controller.h"

#include <algorithm>

#include "game/flow/game_controller.h"
#include "game/flow/progress_keys.h"
#include "game/squad/stickman_group.h"
#include "platform/anim/animator.h"
#include "platform/anim/trigger_names.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/fx/particle_effect.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/services/haptics.h"
#include "platform/store/progress_store.h"

namespace twofold {
namespace {

// Trigger ids resolved once: the physics step sets some of them on every enemy every step.
struct EnemyTriggers {
  int idle = tf::TriggerNames::Id("idle");
  int getHit = tf::TriggerNames::Id("getHit");
  int headShot = tf::TriggerNames::Id("headShot");
  int death = tf::TriggerNames::Id("death");
  int enemyVictory = tf::TriggerNames::Id("enemyVictory");
};
// The ids are looked up on the first call, not at program start, and then shared by all enemies.
const EnemyTriggers& Triggers() {
  static const EnemyTriggers t;
  return t;
}

// The addition saturates, so a counter at its largest value stays there instead of wrapping to a
// negative one.
void AddToKey(tf::ProgressStore& store, const char* key) { store.Write(key, tf::SaturatingAdd(store.Read(key), 1)); }

// An effect and the sound that sits on its object.
void PlayWithSound(tf::ParticleEffect* ps) {
  // Null is accepted, which lets _killPs go unset although the other two death effects are
  // declared Required.
  if (!ps) return;
  ps->Play();
  if (auto* sound = ps->Owner().GetComponent<tf::AudioSource>()) sound->Play();
}

}  // namespace

void EnemyController::Declare(tf::TypeBuilder<EnemyController>& t) {
  t.Field("_headShotPs", &EnemyController::_headShotPs).Required();
  t.Field("_animator", &EnemyController::_animator).Required();
  t.Field("health", &EnemyController::health);
  t.Field("_moveSpeed", &EnemyController::_moveSpeed);
  t.Field("_obstaclesLayer", &EnemyController::_obstaclesLayer);
  t.Field("_stickmanLayer", &EnemyController::_stickmanLayer);
  t.Field("_barrelRollingLayer", &EnemyController::_barrelRollingLayer);
  DeclareRenderers(t);
  t.Field("_collider", &EnemyController::_collider).Required();
  t.Field("_headShotCollider", &EnemyController::_headShotCollider).Required();
  t.Field("_deathMaterial", &EnemyController::_deathMaterial).Required();
  t.Field("_explodePs", &EnemyController::_explodePs).Required();
  t.Field("stickman", &EnemyController::stickman);
  t.Field("isMove", &EnemyController::isMove);
  t.Field("isAlive", &EnemyController::isAlive);
  t.Field("_gameController", &EnemyController::_gameController);
  t.Field("deadColor", &EnemyController::deadColor);
  t.Field("enemyRedColor", &EnemyController::enemyRedColor);
  t.Field("maxHealth", &EnemyController::maxHealth);
  t.Field("stickmanGroup", &EnemyController::stickmanGroup);
  t.Field("gunDamage", &EnemyController::gunDamage);
  t.Field("getHitStopRunning", &EnemyController::getHitStopRunning);
  t.Field("_killPs", &EnemyController::_killPs);
  t.Field("hitFlashColor", &EnemyController::hitFlashColor);
}

// ---- set-up ------------------------------------------------------------------------------------

void EnemyController::OnFirstFrame() {
  // The field is replaced only when a tagged object exists. If that object has no GameController,
  // the reference ends up empty and OnPhysicsStep does nothing.
  if (tf::SceneObject* o = GetWorld().FindWithTag("GameController")) _gameController = o->GetComponent<GameController>();
  if (GameController* gc = _gameController.Get()) {
    // The leader and its parent, the squad, are captured once. A later change of gc->_stickman
    // does not reach this enemy through here.
    stickman = gc->_stickman;
    stickmanGroup = stickman ? stickman->Parent() : nullptr;
  }
  ReadColors();
  // Taken before any hit lowers health, so it is the full amount that the remaining health is
  // measured against.
  maxHealth = health;
  // Read once at set-up. GetHit uses this value for gun hits, so a damage level bought later does
  // not reach this enemy through this line.
  gunDamage = Progress(*this).Read(keys::kDamage);
}

// ---- every physics step ------------------------------------------------------------------------

void EnemyController::OnPhysicsStep() {
  GameController* gc = _gameController.Get();
  if (!gc) return;
  // An enemy held only by getHitStopRunning matches neither branch below, so it stands still and
  // no trigger cuts into its hit reaction.
  if (isMove && isAlive && gc->canEnemyRun && !gc->isStickmanExplode && !getHitStopRunning) {
    MoveEnemy(GetWorld().GetTime().fixedDeltaTime);
    // Runs after the move, so the probes test the new position. It also runs in the step in which
    // MoveEnemy caught the squad.
    DetectObstacles();
    return;
  }
  // Set on every step while the flag holds; the state machine does not restart a state it is in.
  if (gc->isStickmanExplode) {
    // Uses the animator on this very object, if there is one, whereas SetAnimatorTrigger goes
    // through the _animator field.
    if (auto* own = GetComponent<tf::Animator>()) own->SetTrigger(Triggers().enemyVictory);
  } else if (!gc->canEnemyRun) {
    SetAnimatorTrigger(Triggers().idle);
  }
}

void EnemyController::MoveEnemy(float dt) {
  tf::Transform& tr = GetTransform();
  const tf::Vec3 pos = tr.Position();
  tf::SceneObject* leader = stickman.Get();
  if (leader) {
    const tf::Vec3 target = leader->transform.Position();
    const float d = glm::distance(pos, target);
    // Within 6.25 units the enemy turns to the leader at half speed. At speed 3 and a step of 0.02
    // s it covers 0.03 units here, against 0.06 on the straight run.
    if (d < kHomingDistance) {
      const float step = _moveSpeed * 0.5f * dt;
      // Snaps to the leader when the step would reach or pass it. This prevents overshoot and also
      // keeps a distance of zero out of the division.
      const tf::Vec3 next = d <= step ? target : pos + (target - pos) * (step / d);
      tr.SetPosition(next);
      const tf::Vec3 facing = target - next;
      // After a snap the direction is zero and gives no rotation, so the last one is kept.
      if (glm::dot(facing, facing) > 1e-12f) tr.SetRotation(tf::LookRotation(facing));
      // The squad is probed only while homing. An enemy farther away, or one without a leader,
      // never triggers the loss.
      DetectStickman();
      return;
    }
  }
  // With no leader in range the enemy runs along negative z and keeps its rotation.
  tr.SetPosition(pos + tf::Vec3(0, 0, -1) * (_moveSpeed * dt));
}

void EnemyController::DetectObstacles() {
  const auto* physics = GetWorld().GetModule<tf::PhysicsWorld>();
  if (!physics) return;
  const tf::Vec3 pos = GetTransform().Position();
  // Obstacles are tested first, so an enemy touching both kinds explodes and earns no head shot.
  // The spheres have radius 0.6 and sit at 0.5 and 1.0 above the origin, covering heights -0.1 to
  // 1.1 and 0.4 to 1.6.
  if (physics->CheckSphere(pos + tf::Vec3(0, 0.5f, 0), kProbeRadius, _obstaclesLayer, tf::TriggerQuery::Collide)) {
    Explode();
  } else if (physics->CheckSphere(pos + tf::Vec3(0, 1.0f, 0), kProbeRadius, _barrelRollingLayer,
                                  tf::TriggerQuery::Collide)) {
    // A rolling barrel kills by the head-shot route, so it also advances the shooter mission.
    GetHeadShot();
  }
}

void EnemyController::DetectStickman() {
  const auto* physics = GetWorld().GetModule<tf::PhysicsWorld>();
  if (!physics) return;
  const tf::Vec3 pos = GetTransform().Position();
  if (!physics->CheckSphere(pos + tf::Vec3(0, 0.5f, 0), kProbeRadius, _stickmanLayer, tf::TriggerQuery::Collide)) return;
  tf::Log("adama geldi.");
  if (GameController* gc = _gameController.Get()) gc->GameOver();
  // Stops the run, and with it the probing, so this enemy does not report the loss again on the
  // next step.
  isMove = false;
  // The squad wipe-out, after the loss itself has gone through GameOver.
  if (tf::SceneObject* group = stickmanGroup.Get())
    if (auto* squad = group->GetComponent<StickmanGroup>()) squad->MainMenKilled();
}

// ---- hits --------------------------------------------------------------------------------------

void EnemyController::GetHit(int damage, bool fromGun) {
  // A dead enemy's colliders are off, but a bullet can still reach it in the step it died.
  if (!isAlive) return;
  // For gun hits the argument is ignored in favour of the stored damage level; other sources deal
  // what they pass.
  if (fromGun) damage = gunDamage;
  health -= damage;
  // Health may end below zero: 10 health at 4 damage goes 6, 2, -2, and the third hit kills.
  if (health <= 0) {
    if (tf::Collider* c = _collider.Get()) c->SetEnabled(false);
    if (tf::Collider* c = _headShotCollider.Get()) c->SetEnabled(false);
    // Only kills by the gun count for this mission. Deaths from other damage, head shots and
    // explosions leave it unchanged.
    if (fromGun) AddToKey(Progress(*this), keys::kKillerMission);
    DeadEnemy();
  } else if (fromGun) {
    if (GameController* gc = _gameController.Get()) gc->AnimateCrosshair();
    StartRoutine(GetHitEvent());
  }
  SetTint();
  // DeadEnemy may have cleared isAlive just above. A dead enemy must not get its health bar back
  // or start a flash.
  if (!isAlive) return;
  ShowHealthBar();
  // After the tint, so that the flash shows over it; a kill shows its own effect instead.
  if (fromGun) StartRoutine(HitFlash());
}

tf::Routine EnemyController::HitFlash() {
  // Counts overlapping flashes. With hits at 0 and 0.05 s, the first ends at 0.08 s and leaves the
  // colour alone, and the second restores the tint at 0.13 s.
  ++flashes_;
  SetBodyColor(hitFlashColor);
  co_await tf::WaitSeconds(kHitFlashSeconds);
  // The isAlive test keeps a flash that outlasts the enemy from painting the tint over its death
  // look.
  if (--flashes_ == 0 && isAlive) SetTint();
}

tf::Routine EnemyController::GetHitEvent() {
  SetAnimatorTrigger(Triggers().getHit);
  co_await tf::WaitFrame();
}

void EnemyController::GetHeadShot() {
  // This guard, with isAlive cleared below, makes a head shot count once even if several bullets
  // or barrel contacts arrive.
  if (!isAlive) return;
  PlayWithSound(_headShotPs.Get());
  HideHealthBar();
  // Heavy, whatever the vibration setting says.
  if (tf::Haptics* h = GetWorld().GetServices().haptics) h->Impact(tf::HapticStrength::Heavy);
  // The colliders go off at once because the body stays in the world for two more seconds while
  // the animation plays.
  if (tf::Collider* c = _collider.Get()) c->SetEnabled(false);
  if (tf::Collider* c = _headShotCollider.Get()) c->SetEnabled(false);
  isMove = false;
  isAlive = false;
  if (GameController* gc = _gameController.Get()) gc->EnemyDead();
  ShowDeathMaterial();
  AddToKey(Progress(*this), keys::kShooterMission);
  SetAnimatorTrigger(Triggers().headShot);
  GetWorld().Destroy(&Owner(), 2.0f);
}

// ---- deaths ------------------------------------------------------------------------------------

void EnemyController::DeadEnemy() {
  // Called from GetHit, which has already checked isAlive and switched the colliders off, so
  // neither is repeated here.
  PlayWithSound(_killPs.Get());
  HideHealthBar();
  if (GameController* gc = _gameController.Get()) gc->EnemyDead();
  ShowDeathMaterial();
  isAlive = false;
  // Out of the spawner's children, where the squad looks for targets.
  GetTransform().SetParent(nullptr, true);
  SetAnimatorTrigger(Triggers().death);
  GetWorld().Destroy(&Owner(), 2.0f);
}

void EnemyController::Explode() {
  // Stops a second report for an enemy already dead. DetectObstacles can arrive here in the same
  // step as another death.
  if (!isAlive) return;
  PlayWithSound(_explodePs.Get());
  HideHealthBar();
  if (GameController* gc = _gameController.Get()) gc->EnemyDead();
  isMove = false;
  isAlive = false;
  if (tf::Collider* c = _collider.Get()) c->SetEnabled(false);
  if (tf::Collider* c = _headShotCollider.Get()) c->SetEnabled(false);
  // There is no death animation on this route: the enemy vanishes at once and the effect alone
  // shows the death. No mission counter moves either.
  HideRenderers();
}

void EnemyController::SetAnimatorTrigger(int triggerId) {
  // Does nothing when the animator is gone, so callers need no check.
  if (tf::Animator* a = _animator.Get()) a->SetTrigger(triggerId);
}

}  // namespace twofold
