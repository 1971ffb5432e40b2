// The game's component types, by subsystem.
#include "game/register_game_types.h"

#include "game/flow/camera_follow.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "game/shooting/projectile.h"
#include "game/shooting/shooter.h"
#include "game/shooting/target_wobble.h"
#include "platform/core/type_info.h"

namespace twofold {

void RegisterGameTypes() {
  tf::TypeRegistry::Add(tf::TypeOf<LevelManager>());
  tf::TypeRegistry::Add(tf::TypeOf<GameController>());
  tf::TypeRegistry::Add(tf::TypeOf<CameraFollow>());
  tf::TypeRegistry::Add(tf::TypeOf<Shooter>());
  tf::TypeRegistry::Add(tf::TypeOf<Projectile>());
  tf::TypeRegistry::Add(tf::TypeOf<TargetWobble>());
}

}  // namespace twofold
