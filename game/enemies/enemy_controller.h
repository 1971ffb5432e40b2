// One enemy: runs down the road, homes in on the leader, probes for obstacles, kill zones and the
// squad every physics step, takes hits and dies by one of three routes, each reported once.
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

class EnemyController : public tf::Component {
  TF_COMPONENT(EnemyController, tf::Component)
 public:
  tf::Ref<tf::ParticleEffect> _headShotPs;
  tf::Ref<tf::Animator> _animator;
  int health = 10;          // the spawner writes it into the template before each clone
  float _moveSpeed = 3;     // units per second; written like `health`
  tf::LayerMask _obstaclesLayer, _stickmanLayer, _barrelRollingLayer;
  tf::Ref<tf::Renderer> _renderer;
  tf::Ref<tf::Renderer> _rendererTwo;  // optional
  tf::Ref<tf::Collider> _collider;          // the body, tagged "Enemy"
  tf::Ref<tf::Collider> _headShotCollider;  // the head, tagged "headShot", on a direct child
  tf::AssetRef<tf::Material> _deathMaterial;
  tf::Ref<tf::ParticleEffect> _explodePs;
  tf::Ref<tf::SceneObject> stickman;  // the leader, captured once at set-up
  bool isMove = true;
  bool isAlive = true;
  tf::Ref<GameController> _gameController;
  tf::Color deadColor, enemyRedColor;
  int maxHealth = 0;
  tf::Ref<tf::SceneObject> stickmanGroup;
  int gunDamage = 1;
  bool getHitStopRunning = false;  // set by the hit-reaction state's hook
  // What makes a hit and a kill read: a bar over the enemy, shown from its first wound, with the
  // share of health left; an effect (and the sound on its object) for a kill by health. Optional.
  tf::Ref<tf::WorldText> _healthBar;
  tf::Ref<tf::ParticleEffect> _killPs;
  tf::Color hitFlashColor{1, 1, 1, 1};  // the body's colour for a moment after a gun hit

  static constexpr float kHitFlashSeconds = 0.08f;

  // Homing starts strictly inside this distance to the leader, at half speed.
  static constexpr float kHomingDistance = 6.25f;
  static constexpr float kProbeRadius = 0.6f;

  static void Declare(tf::TypeBuilder<EnemyController>& t);

  void OnFirstFrame() override;
  void OnPhysicsStep() override;

  void GetHit(int damage, bool fromGun);
  void GetHeadShot();

  // The tint for a health left of `maxHealth`: from the starting colour to the dead one.
  static tf::Color TintFor(int health, int maxHealth, const tf::Color& start, const tf::Color& dead);

 private:
  void MoveEnemy(float dt);
  void DetectObstacles();
  void DetectStickman();
  void Explode();
  void DeadEnemy();
  tf::Routine GetHitEvent();
  static void DeclareRenderers(tf::TypeBuilder<EnemyController>& t);
  void ReadColors();
  void HideRenderers();
  void SetTint();
  void ShowDeathMaterial();
  void SetAnimatorTrigger(int triggerId);
  tf::Routine HitFlash();
  void SetBodyColor(const tf::Color& c);
  void ShowHealthBar();
  void HideHealthBar();
  int flashes_ = 0;  // hit flashes running; the last to end gives the body its tint back
};

}  // namespace twofold
