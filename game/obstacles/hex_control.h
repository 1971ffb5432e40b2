// A hex block on the road: shows its health, takes the player's hits and, when shot open, frees the
// captive stickman it holds.
#pragma once
#include "platform/core/component.h"
#include "platform/core/field_io.h"
#include "platform/render/material.h"

namespace tf {
class Collider;
class ParticleEffect;
class Renderer;
class WorldText;
}  // namespace tf

namespace twofold {

class StickmanController;

class HexControl : public tf::Component {
  TF_COMPONENT(HexControl, tf::Component)
 public:
  tf::AssetRef<tf::Material> _hitMaterial;  // shown during a hit flash
  int _multiplierHealth = 1;                // shots needed to open the block
  int _health = 0;
  tf::Ref<tf::WorldText> _txt;
  tf::Ref<tf::SceneObject> _model;  // scaled by the hit punch
  tf::Ref<StickmanController> _stickman;
  tf::Ref<tf::Collider> _collider;
  tf::Ref<tf::Renderer> _renderer;
  tf::Ref<tf::SceneObject> _hitPs;  // cloned on every hit that holds; plays on its own
  tf::Ref<tf::ParticleEffect> _openPs;
  int damagePrefs = 0;
  tf::Vec3 modelScale{1};
  tf::AssetRef<tf::Material> _mainMat;

  static void Declare(tf::TypeBuilder<HexControl>& t);

  void OnFirstFrame() override;

  void GetHit();
  // Health back to full at the stored damage level.
  void RefreshHealth();
  bool Opened() const { return opened_; }

 private:
  void SetHealth();
  void Open();
  bool opened_ = false;
};

}  // namespace twofold
