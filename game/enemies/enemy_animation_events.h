// The hit-reaction state's hook: holds its enemy still while that state plays.
#pragma once
#include "platform/anim/animator_state_hook.h"

namespace twofold {

// Named in content on the hit-reaction state; one shared instance serves every enemy, since it
// keeps nothing of its own and is told the animator's object.
class EnemyAnimationEvents : public tf::AnimatorStateHook {
 public:
  static constexpr const char* kHookName = "EnemyAnimationEvents";
  void OnStateEnter(tf::SceneObject& animatorObject) override;
  void OnStateExit(tf::SceneObject& animatorObject) override;
};

}  // namespace twofold
