// One authored transition of an animator: from a state (or from any state) to another, on a
// trigger, on exit time, or on both.
#pragma once
#include "platform/core/component.h"
#include "platform/core/pool_containers.h"
#include "platform/core/type_info.h"

namespace tf {

struct AnimatorTransition {
  TF_RECORD(AnimatorTransition)
  PoolString from;            // state name; ignored when fromAnyState
  bool fromAnyState = false;  // checked before the current state's own transitions
  PoolString to;
  PoolString trigger;         // empty: no trigger needed
  float exitTime = -1;        // normalised time the state must have reached; negative: none
  // Lets a from-any-state transition restart the state it leads to. Transitions authored from a
  // state to itself always may.
  bool canTransitionToSelf = false;

  static void Declare(TypeBuilder<AnimatorTransition>& t) {
    t.Field("from", &AnimatorTransition::from);
    t.Field("fromAnyState", &AnimatorTransition::fromAnyState);
    t.Field("to", &AnimatorTransition::to);
    t.Field("trigger", &AnimatorTransition::trigger);
    t.Field("exitTime", &AnimatorTransition::exitTime);
    t.Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
  }
};

}  // namespace tf
