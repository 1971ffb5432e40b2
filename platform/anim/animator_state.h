// One authored state of an animator: how long it plays, whether it loops, how fast, and what it
// starts when entered.
#pragma once
#include "platform/core/component.h"
#include "platform/core/pool_containers.h"
#include "platform/core/scene_event.h"
#include "platform/core/type_info.h"

namespace tf {

struct AnimatorState {
  TF_RECORD(AnimatorState)
  PoolString name;
  float length = 1;  // seconds of one play at speed 1
  bool loop = false;
  float speed = 1;
  // Invoked each time the state is entered, after the old state's hooks have been told: how a prop
  // without a figure (a lid, a door) plays its authored tween or effect for the state. Targets
  // inside a cloned tree point at the clone's own components.
  SceneEventList onEnter;
  // Names of registered state hooks (StateHookTypes) told when this state is entered and left.
  PoolVector<PoolString> hooks;

  static void Declare(TypeBuilder<AnimatorState>& t) {
    t.Field("name", &AnimatorState::name);
    t.Field("length", &AnimatorState::length);
    t.Field("loop", &AnimatorState::loop);
    t.Field("speed", &AnimatorState::speed);
    t.Field("onEnter", &AnimatorState::onEnter);
    t.Field("hooks", &AnimatorState::hooks);
  }
};

}  // namespace tf
