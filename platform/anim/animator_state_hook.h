// Game code attached to an animator state: told when the state is entered and left.
#pragma once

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

}  // namespace tf
