// Rolling barrel health, its burst and the kill zone's 0.2 s.
#include "game/obstacles/rolling_barrel.h"

#include "game/flow/progress_keys.h"
#include "game/obstacles/health_rule.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/fx/particle_effect.h"
#include "platform/physics/box_collider.h"
#include "platform/render/renderer.h"
#include "platform/store/progress_store.h"
#include "platform/ui/world_text.h"

namespace twofold {

// Takes hits on a rolling barrel until its health falls below 1, then hides it and opens a short
// kill zone. GetHit either updates the number and plays the hit effect, or swaps the colliders,
// starts CloseRollingBarrel and plays the burst. The two colliders have opposite roles:
// _hitCollider is turned off at the burst, while _collider is turned on there and off again by the
// routine.
void RollingBarrel::Declare(tf::TypeBuilder<RollingBarrel>& t) {
  t.Field("_multiplierHealth", &RollingBarrel::_multiplierHealth);
  t.Field("_health", &RollingBarrel::_health);
  t.Field("_healthTxt", &RollingBarrel::_healthTxt);
  t.Field("_healthGo", &RollingBarrel::_healthGo);
  t.Field("_collider", &RollingBarrel::_collider);
  t.Field("_obstancleOpenPs", &RollingBarrel::_obstancleOpenPs);
  t.Field("_obstaclesHitPs", &RollingBarrel::_obstaclesHitPs);
  t.Field("_meshRenderer", &RollingBarrel::_meshRenderer);
  t.Field("damagePrefs", &RollingBarrel::damagePrefs);
  t.Field("_hitCollider", &RollingBarrel::_hitCollider);
  t.Method("RefreshHealth", &RollingBarrel::RefreshHealth);
}

void RollingBarrel::OnFirstFrame() {
  RefreshHealth();
  // The number leans toward the road's centre line.
  if (tf::WorldText* txt = _healthTxt.Get()) {
    tf::Transform& tr = txt->GetTransform();
    tf::Vec3 p = tr.LocalPosition();
    // A barrel at local x 2 moves its number by -0.04, one at -2 by +0.04; exactly 0 counts as the
    // left side.
    p.x += GetTransform().LocalPosition().x > 0 ? -0.04f : 0.04f;
    tr.SetLocalPosition(p);
  }
}

// Restores the health only; a barrel that has burst stays open, because opened_ is not reset.
void RollingBarrel::RefreshHealth() { health_rule::Refresh(*this, _multiplierHealth, damagePrefs, _health, _healthTxt.Get()); }

void RollingBarrel::SetHealth() { health_rule::Show(_healthTxt.Get(), _health); }

void RollingBarrel::GetHit() {
  // An open barrel is gone: a late bullet neither re-arms the kill zone nor replays the burst.
  if (opened_) return;
  // At damage 2 and multiplier 2 the health starts at 4: the first hit leaves 2 and returns here,
  // the second reaches 0 and bursts the barrel.
  if (health_rule::TakeHit(damagePrefs, _health)) {
    SetHealth();
    if (tf::ParticleEffect* ps = _obstaclesHitPs.Get()) ps->Play();
    return;
  }
  opened_ = true;
  if (tf::WorldText* txt = _healthTxt.Get()) txt->SetEnabled(false);
  if (tf::SceneObject* go = _healthGo.Get()) go->SetActive(false);
  // The zone is live from the moment of the burst until the routine started below switches it off.
  if (tf::BoxCollider* zone = _collider.Get()) zone->SetEnabled(true);
  if (tf::Renderer* r = _meshRenderer.Get()) r->SetEnabled(false);
  if (tf::Collider* hit = _hitCollider.Get()) hit->SetEnabled(false);
  StartRoutine(CloseRollingBarrel());
  if (tf::ParticleEffect* ps = _obstancleOpenPs.Get()) {
    ps->Play();
    // The switch is read at the burst itself, so a change made during the level counts. The
    // particles play either way.
    if (Progress(*this).Read(keys::kSoundState) == 1)
      if (auto* sound = ps->Owner().GetComponent<tf::AudioSource>()) sound->Play();
  }
}

tf::Routine RollingBarrel::CloseRollingBarrel() {
  co_await tf::WaitSeconds(kKillZoneSeconds);
  // Looked up again after the wait, since the collider may have been destroyed meanwhile.
  if (tf::BoxCollider* zone = _collider.Get()) zone->SetEnabled(false);
}

}  // namespace twofold
