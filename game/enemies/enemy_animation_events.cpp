// The hit-reaction hold.
#include "game/enemies/enemy_animation_events.h"

#include "game/enemies/enemy_controller.h"
#include "platform/core/scene_object.h"

namespace twofold {

// Raises getHitStopRunning on entering the state and lowers it on leaving;
// EnemyController::OnPhysicsStep reads that flag and skips running and probing while it is up.
void EnemyAnimationEvents::OnStateEnter(tf::SceneObject& animatorObject) {
  if (auto* enemy = animatorObject.GetComponent<EnemyController>()) enemy->getHitStopRunning = true;
}

void EnemyAnimationEvents::OnStateExit(tf::SceneObject& animatorObject) {
  if (auto* enemy = animatorObject.GetComponent<EnemyController>()) enemy->getHitStopRunning = false;
}

}  // namespace twofold
