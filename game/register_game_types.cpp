// The game's component types, by subsystem.
#include "game/register_game_types.h"

#include "game/enemies/enemy_animation_events.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_creator.h"
#include "game/flow/camera_follow.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "game/shooting/projectile.h"
#include "game/shooting/shooter.h"
#include "game/squad/stickman_shooter.h"
#include "platform/anim/animator_state_hook.h"
#include "platform/core/type_info.h"

namespace twofold {

void RegisterGameTypes() {
  tf::TypeRegistry::Add(tf::TypeOf<LevelManager>());
  tf::TypeRegistry::Add(tf::TypeOf<GameController>());
  tf::TypeRegistry::Add(tf::TypeOf<CameraFollow>());
  tf::TypeRegistry::Add(tf::TypeOf<Shooter>());
  tf::TypeRegistry::Add(tf::TypeOf<Projectile>());
  tf::TypeRegistry::Add(tf::TypeOf<StickmanShooter>());
  tf::TypeRegistry::Add(tf::TypeOf<EnemyCreator>());
  tf::TypeRegistry::Add(tf::TypeOf<EnemyController>());
  static EnemyAnimationEvents enemyAnimationEvents;
  tf::StateHookTypes::Add(EnemyAnimationEvents::kHookName, &enemyAnimationEvents);
}

}  // namespace twofold
