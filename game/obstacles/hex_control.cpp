// Hex block health, the hit punch and flash, and the opening that frees the captive.
#include "game/obstacles/hex_control.h"

#include "game/flow/progress_keys.h"
#include "game/obstacles/health_rule.h"
#include "game/squad/stickman_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/fx/particle_effect.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "platform/store/progress_store.h"
#include "platform/tween/tween_module.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/world_text.h"

namespace twofold {

// Runs a hex block from its first health reading to its opening. GetHit takes the damage level off
// the health; while the block holds, it flashes, punches the model's scale and clones a hit
// effect, and otherwise Open hides the block and sends the captive off. The punch relies on the
// scale and material that OnFirstFrame records, so those must be taken before the first hit
// changes either.
void HexControl::Declare(tf::TypeBuilder<HexControl>& t) {
  t.Field("_hitMaterial", &HexControl::_hitMaterial);
  t.Field("_multiplierHealth", &HexControl::_multiplierHealth);
  t.Field("_health", &HexControl::_health);
  t.Field("_txt", &HexControl::_txt);
  t.Field("_model", &HexControl::_model);
  t.Field("_stickman", &HexControl::_stickman);
  t.Field("_collider", &HexControl::_collider);
  t.Field("_renderer", &HexControl::_renderer);
  t.Field("_hitPs", &HexControl::_hitPs);
  t.Field("_openPs", &HexControl::_openPs);
  t.Field("damagePrefs", &HexControl::damagePrefs);
  t.Field("modelScale", &HexControl::modelScale);
  t.Field("_mainMat", &HexControl::_mainMat);
  t.Method("RefreshHealth", &HexControl::RefreshHealth);
}

void HexControl::OnFirstFrame() {
  RefreshHealth();
  if (tf::SceneObject* model = _model.Get()) modelScale = model->transform.LocalScale();
  if (tf::Renderer* r = _renderer.Get()) _mainMat.asset = r->material.Get();
}

// Refilling the health does not bring back an opened block, since opened_ stays set.
void HexControl::RefreshHealth() { health_rule::Refresh(*this, _multiplierHealth, damagePrefs, _health, _txt.Get()); }

void HexControl::SetHealth() { health_rule::Show(_txt.Get(), _health); }

void HexControl::GetHit() {
  // An open block is gone: bullets that still arrive change nothing.
  if (opened_) return;
  // With damage 2 and multiplier 3 the health goes 6, 4, 2, 0, and the third hit opens the block.
  // That last hit skips the number, flash and punch below.
  if (!health_rule::TakeHit(damagePrefs, _health)) {
    Open();
    return;
  }
  SetHealth();
  if (tf::Renderer* r = _renderer.Get(); r && _hitMaterial) r->SetSharedMaterial(_hitMaterial.Get());
  if (tf::SceneObject* model = _model.Get()) {
    // Targets come from the rest scale, so quick hits never grow the block past 1.15 times.
    tf::TweenSystem& tweens = tf::Tweens(GetWorld());
    // Ends the previous hit's punch, so that two tweens never pull on the same scale.
    tweens.Kill(*model);
    tweens.Scale(*model, modelScale * 1.15f, 0.075f)
        .OnComplete([self = tf::Ref<HexControl>(this), m = tf::Ref<tf::SceneObject>(model)] {
          HexControl* hex = self.Get();
          tf::SceneObject* obj = m.Get();
          if (!hex || !obj) return;
          // The way back starts when the growth ends, so a full punch lasts 0.15 s. The main
          // material returns at the peak, which makes the flash half as long as the punch.
          tf::Tweens(hex->GetWorld()).Scale(*obj, hex->modelScale, 0.075f);
          if (tf::Renderer* r = hex->_renderer.Get()) r->SetSharedMaterial(hex->_mainMat.Get());
        });
  }
  if (tf::SceneObject* ps = _hitPs.Get()) {
    tf::World& world = GetWorld();
    // Each clone is destroyed after one second, so rapid hits don't pile up effect objects.
    world.Destroy(world.Clone(*ps, &Owner()), 1.0f);
  }
}

void HexControl::Open() {
  // Set before anything else, so a further hit returns early in GetHit and cannot open the block
  // twice.
  opened_ = true;
  if (tf::Collider* c = _collider.Get()) c->SetEnabled(false);
  if (tf::Renderer* r = _renderer.Get()) r->SetEnabled(false);
  if (tf::WorldText* txt = _txt.Get()) txt->Owner().SetActive(false);
  if (tf::ParticleEffect* ps = _openPs.Get()) {
    ps->Play();
    if (auto* sound = ps->Owner().GetComponent<tf::AudioSource>()) sound->Play();
  }
  StickmanController* captive = _stickman.Get();
  // A block may hold no captive; it then simply opens.
  if (!captive) return;
  // The captive hops out of the block, then runs to the squad.
  tf::Tweens(GetWorld())
      .MoveLocalY(captive->Owner(), 0.5f, 0.25f)
      .SetEase(tf::Ease::Linear)
      .SetDelay(0.1f)
      .OnComplete([c = tf::Ref<StickmanController>(captive)] {
        // The hop ends 0.35 s after the opening, delay included, and the captive may be gone by
        // then.
        if (StickmanController* s = c.Get()) s->StickmanMoveToGroup();
      });
}

}  // namespace twofold
