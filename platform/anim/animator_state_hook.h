// Game code attached to an animator state: told when the state is entered and left.
#pragma once
#include <string_view>

namespace tf {

class SceneObject;

// Hooks run inside the animator update (the animation phase of the frame) and are told the
// animator's own object. The animator does not own them; remove a hook before it dies.
class AnimatorStateHook {
 public:
  virtual ~AnimatorStateHook() = default;
  virtual void OnStateEnter(SceneObject& /*animatorObject*/) {}
  virtual void OnStateExit(SceneObject& /*animatorObject*/) {}
};

// Hooks content may name on a state (AnimatorState.hooks), so that they come with every clone. A
// named hook is one shared instance: it keeps no state of its own and acts on the object it is told.
class StateHookTypes {
 public:
  // `hook` must outlive every animator; adding a name again replaces its hook.
  static void Add(std::string_view name, AnimatorStateHook* hook);
  static AnimatorStateHook* Find(std::string_view name);
};

}  // namespace tf
