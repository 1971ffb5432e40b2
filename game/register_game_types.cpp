// The game's component types, by subsystem.
#include "game/register_game_types.h"

#include "game/ads/ads_manager.h"
#include "game/enemies/enemy_animation_events.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_creator.h"
#include "game/economy/shop_manager.h"
#include "game/flow/camera_follow.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "game/flow/settings_panel.h"
#include "game/obstacles/chest_controller.h"
#include "game/obstacles/ground_movement.h"
#include "game/obstacles/gun_block.h"
#include "game/obstacles/road_creator.h"
#include "game/obstacles/rolling_grander.h"
#include "game/obstacles/hex_control.h"
#include "game/obstacles/rolling_barrel.h"
#include "game/shooting/projectile.h"
#include "game/shooting/shooter.h"
#include "game/squad/stickman_controller.h"
#include "game/squad/stickman_group.h"
#include "game/squad/stickman_shooter.h"
#include "platform/anim/animator_state_hook.h"
#include "game/shooting/target_wobble.h"
#include "platform/core/type_info.h"

namespace twofold {

// Fills two registries that outlive the call: one takes the type description of each component
// class, the other an animator state hook under its name. The components need only their type, as
// their objects are made elsewhere, while the hook is registered as one ready-made object shared
// by whoever looks it up. Run it before loading a scene that names these types.
void RegisterGameTypes() {
  // A new component class needs its own line in this list as well as its Declare function;
  // declaring the fields alone does not put it in the registry.
  tf::TypeRegistry::Add(tf::TypeOf<LevelManager>());
  tf::TypeRegistry::Add(tf::TypeOf<GameController>());
  tf::TypeRegistry::Add(tf::TypeOf<CameraFollow>());
  tf::TypeRegistry::Add(tf::TypeOf<Shooter>());
  tf::TypeRegistry::Add(tf::TypeOf<Projectile>());
  tf::TypeRegistry::Add(tf::TypeOf<RollingGrander>());
  tf::TypeRegistry::Add(tf::TypeOf<ChestController>());
  tf::TypeRegistry::Add(tf::TypeOf<GunBlock>());
  tf::TypeRegistry::Add(tf::TypeOf<GroundMovement>());
  tf::TypeRegistry::Add(tf::TypeOf<RoadCreator>());
  tf::TypeRegistry::Add(tf::TypeOf<AdsManager>());
  tf::TypeRegistry::Add(tf::TypeOf<StickmanController>());
  tf::TypeRegistry::Add(tf::TypeOf<StickmanGroup>());
  tf::TypeRegistry::Add(tf::TypeOf<HexControl>());
  tf::TypeRegistry::Add(tf::TypeOf<RollingBarrel>());
  tf::TypeRegistry::Add(tf::TypeOf<StickmanShooter>());
  tf::TypeRegistry::Add(tf::TypeOf<EnemyCreator>());
  tf::TypeRegistry::Add(tf::TypeOf<EnemyController>());
  // Static because the registry is handed its address: a plain local would be gone when the
  // function returns and leave that pointer dangling. There is one instance for the whole program,
  // so state kept in it would be shared by all animators that use the hook.
  static EnemyAnimationEvents enemyAnimationEvents;
  tf::StateHookTypes::Add(EnemyAnimationEvents::kHookName, &enemyAnimationEvents);
  tf::TypeRegistry::Add(tf::TypeOf<ShopManager>());
  tf::TypeRegistry::Add(tf::TypeOf<TargetWobble>());
  tf::TypeRegistry::Add(tf::TypeOf<SettingsPanel>());
}

}  // namespace twofold
