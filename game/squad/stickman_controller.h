// One stickman of the squad: its number, its turn toward its aim, the captive's join run, the start of
// aiming and firing, its two explosions and the finale's animation hooks.
//
// Sections: fields · steps · the join run · aiming and firing · explosions · finale hooks
#pragma once
#include "platform/core/component.h"
#include "platform/core/field_io.h"
#include "platform/render/material.h"

namespace tf {
class Animator;
class Collider;
class ParticleEffect;
class Renderer;
class WorldText;
}  // namespace tf

namespace twofold {

class GameController;
class StickmanShooter;

class StickmanController : public tf::Component {
  TF_COMPONENT(StickmanController, tf::Component)
 public:
  // The slot width of the squad's row: members stand on whole multiples of it along the group's x.
  static constexpr float kSlotWidth = 0.5f;

  // ---- fields ----
  bool rightSide = true;  // the side a captive joins: true = +x
  bool _inStickmanGroup = false;
  tf::Ref<tf::WorldText> _headTxt;
  int _headNumber = 2;
  tf::Ref<tf::SceneObject> stickmanGroup;
  tf::AssetRef<tf::Material> _defaultStickmanTwoMat;  // the squad's body material, given on arrival
  float _rotSpeed = 3.5f;
  tf::TemplateRef _bullet;  // handed to the gun with the three values below
  float _fireRate = 0.5f;
  float _fireDamage = 1;
  float _velocity = 20;
  tf::Ref<StickmanShooter> _stickmanShooter;  // the gun, on a descendant
  tf::Ref<GameController> _gameController;
  tf::Ref<tf::ParticleEffect> _explodeBlue;
  tf::Ref<tf::ParticleEffect> _mergePs;  // an audio source on its object plays with it
  tf::Ref<tf::Renderer> _renderer;
  tf::Ref<tf::Renderer> _rendererTwo;  // optional
  tf::Ref<tf::Animator> _animator;
  tf::Ref<tf::Collider> _collider;
  bool isMove = true;
  tf::Ref<tf::SceneObject> _enemyCreator;
  // The world rotation the stickman turns toward; all zero until the first aim leaves it still.
  tf::Quat lookRot{0, 0, 0, 0};
  bool notRotateForHelicopter = false;

  static void Declare(tf::TypeBuilder<StickmanController>& t);

  // ---- steps ----
  void OnFirstFrame() override;
  void OnFrame() override;

  void SetNumber();

  // ---- the join run ----
  void StickmanMoveToGroup();
  // The local position of the next free slot on this captive's side of the group.
  tf::Vec3 TargetMovePos(float movementMultiplier) const;

  // ---- aiming and firing ----
  void StartTargetLookEnemy(bool mergedMan);
  void MergedManPs();

  // ---- explosions ----
  void StickmanExplode();
  void ExplodeKilledFromGroup();

  // ---- finale hooks ----
  void RunHelicopter();
  void JumpingHelicopter();
  void SetTriggerJump();

  // The normalised blend of `current` toward `target` by t, the shorter way round; a zero target
  // leaves `current` as it is.
  static tf::Quat BlendToward(const tf::Quat& current, const tf::Quat& target, float t);

 private:
  tf::Routine MoveToGroup();
  void ArriveInGroup();
  tf::Routine ExplodeRoutine();
  void FireTrigger(const char* trigger);
  void HideBody();
};

}  // namespace twofold
