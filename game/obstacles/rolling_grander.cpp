// Grinder health, opening, kill zones and the slide across the road.
#include "game/obstacles/rolling_grander.h"

#include "game/flow/progress_keys.h"
#include "game/obstacles/health_rule.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/fx/particle_effect.h"
#include "platform/physics/box_collider.h"
#include "platform/store/progress_store.h"
#include "platform/ui/world_text.h"

namespace twofold {

// Wears down a health value hit by hit and, once it is used up, opens the grinder for good. The
// first frame loads the health through the shared health rule, and GetHit then either redraws the
// number or calls Open. Open hides the display, enables the kill zones and may start the
// MovePlatform routine, which slides the grinder sideways frame by frame.
void RollingGrander::Declare(tf::TypeBuilder<RollingGrander>& t) {
  t.Field("targetPosMoveSpeed", &RollingGrander::targetPosMoveSpeed);
  t.Field("_multiplierHealth", &RollingGrander::_multiplierHealth);
  t.Field("_health", &RollingGrander::_health);
  t.Field("_healthTxt", &RollingGrander::_healthTxt);
  t.Field("_healthGo", &RollingGrander::_healthGo).Required();
  t.Field("_collider", &RollingGrander::_collider).Required();
  t.Field("_colliderTwo", &RollingGrander::_colliderTwo);
  t.Field("_colliderThree", &RollingGrander::_colliderThree);
  t.Field("_animator", &RollingGrander::_animator).Required();
  t.Field("_obstancleOpenPs", &RollingGrander::_obstancleOpenPs);
  t.Field("_obstaclesHitPs", &RollingGrander::_obstaclesHitPs);
  t.Field("damagePrefs", &RollingGrander::damagePrefs);
  t.Field("targetPosition", &RollingGrander::targetPosition);
}

void RollingGrander::OnFirstFrame() { RefreshHealth(); }

void RollingGrander::RefreshHealth() { health_rule::Refresh(*this, _multiplierHealth, damagePrefs, _health, _healthTxt.Get()); }

void RollingGrander::SetHealth() { health_rule::Show(_healthTxt.Get(), _health); }

void RollingGrander::GetHit() {
  if (opened_) return;
  // True means the grinder stays closed. On false the number is not redrawn, since Open hides it,
  // and the hit effect gives way to the opening effect.
  if (health_rule::TakeHit(damagePrefs, _health)) {
    SetHealth();
    if (tf::ParticleEffect* ps = _obstaclesHitPs.Get()) ps->Play();
    return;
  }
  Open();
}

void RollingGrander::Open() {
  opened_ = true;
  if (tf::WorldText* txt = _healthTxt.Get()) txt->SetEnabled(false);
  if (tf::SceneObject* go = _healthGo.Get()) go->SetActive(false);
  if (tf::BoxCollider* c = _collider.Get()) c->SetEnabled(true);
  if (tf::Animator* a = _animator.Get()) a->SetTrigger("open");
  if (tf::BoxCollider* c = _colliderTwo.Get()) c->SetEnabled(true);
  if (tf::BoxCollider* c = _colliderThree.Get()) c->SetEnabled(true);
  // A speed of zero or below would never reach the target: no slide at all.
  if (targetPosMoveSpeed > 0) StartRoutine(MovePlatform());
  if (tf::ParticleEffect* ps = _obstancleOpenPs.Get()) {
    ps->Play();
    if (Progress(*this).Read(keys::kSoundState) == 1)
      if (auto* sound = ps->GetComponent<tf::AudioSource>()) sound->Play();
  }
}

tf::Routine RollingGrander::MovePlatform() {
  co_await tf::WaitFrame();
  tf::Transform& tr = GetTransform();
  const tf::Vec3 start = tr.Position();
  // Only x is drawn at random, so the slide runs straight across the road. This replaces a
  // targetPosition set in the scene.
  targetPosition = tf::Vec3(GetWorld().GetRandom().Range(-3.0f, 3.0f), start.y, start.z);
  while (glm::distance(tr.Position(), targetPosition) > 0.01f) {
    const tf::Vec3 at = tr.Position();
    const tf::Vec3 to = targetPosition - at;
    const float left = glm::length(to);
    const float reach = targetPosMoveSpeed * GetWorld().GetTime().frameDeltaTime;
    // Landing exactly on the target prevents overshoot. At speed 2 and a 0.05 s frame, reach is
    // 0.1: with 0.5 left the grinder covers a fifth of the gap, with 0.06 left it lands. The loop
    // condition keeps left above 0.01, so the division is never by zero.
    tr.SetPosition(left <= reach ? targetPosition : at + to * (reach / left));
    co_await tf::WaitFrame();
  }
}

}  // namespace twofold
