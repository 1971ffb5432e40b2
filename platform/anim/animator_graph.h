// An animator's states and transitions compiled for running: indexes and ids instead of names.
#pragma once
#include <string_view>

#include "platform/anim/animator_state.h"
#include "platform/anim/animator_transition.h"

namespace tf {

class SceneObject;

class AnimatorGraph {
 public:
  struct State {
    float rate = 1;  // normalised time per second: speed / length
    bool loop = false;
    int source = 0;  // index of the authored state it was compiled from
  };
  struct Transition {
    int to = 0;
    int trigger = -1;     // local trigger index, -1: none
    float exitTime = -1;  // negative: none
    bool fromAny = false;
    bool toSelf = false;  // from-any-state only: may restart the state it leads to
  };

  // Compiles the authored controller. Content errors are logged once here, naming the owner's path
  // (spelled out only for an error), and the offending piece is dropped or replaced by a usable
  // value. Reuses its own storage: a rebuild allocates nothing from the heap.
  void Build(const PoolVector<AnimatorState>& states, const PoolVector<AnimatorTransition>& transitions,
             std::string_view defaultState, const SceneObject& owner);

  bool Empty() const { return states_.empty(); }
  int StateCount() const { return static_cast<int>(states_.size()); }
  int DefaultState() const { return default_; }
  int FindState(std::string_view name) const;
  const State& GetState(int s) const { return states_[static_cast<std::size_t>(s)]; }
  const PoolString& StateName(int s) const { return names_[static_cast<std::size_t>(s)]; }

  // The transitions to test while in `state`, in priority order: from any state first, then the
  // state's own, each in authored order.
  const Transition* AnyStateBegin() const { return transitions_.data(); }
  const Transition* AnyStateEnd() const { return transitions_.data() + anyCount_; }
  const Transition* StateTransitionsBegin(int state) const {
    return transitions_.data() + firstOfState_[static_cast<std::size_t>(state)];
  }
  const Transition* StateTransitionsEnd(int state) const {
    return transitions_.data() + firstOfState_[static_cast<std::size_t>(state) + 1];
  }

  // Triggers the controller knows, by global id (TriggerNames).
  int TriggerCount() const { return static_cast<int>(triggers_.size()); }
  int LocalTrigger(int globalId) const {
    for (std::size_t i = 0; i < triggers_.size(); ++i)
      if (triggers_[i] == globalId) return static_cast<int>(i);
    return -1;
  }
  int GlobalTrigger(int local) const { return triggers_[static_cast<std::size_t>(local)]; }

 private:
  struct Resolved {
    int from;  // -1: any state
    Transition t;
  };

  PoolVector<State> states_;
  PoolVector<PoolString> names_;
  PoolVector<Transition> transitions_;  // from any state first, then grouped by source state
  PoolVector<int> firstOfState_;        // per state (plus one end mark): start of its group
  PoolVector<int> triggers_;
  PoolVector<Resolved> resolved_;       // build scratch
  int anyCount_ = 0;
  int default_ = -1;
};

}  // namespace tf
