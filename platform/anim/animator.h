// The animator component: a trigger-driven state machine authored in content.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_graph.h"
#include "platform/anim/animator_state.h"
#include "platform/anim/animator_state_hook.h"
#include "platform/anim/animator_transition.h"
#include "platform/core/component.h"

namespace tf {

class AnimatorSystem;

// Each animation-phase update advances the current state's normalised time by
// frame time × animator speed × state speed / state length (looping states wrap), then takes at most
// one transition: from-any-state transitions first, then the current state's own, in authored order;
// the first whose trigger is set (if it names one) and whose exit time has been reached (if it has
// one) is taken and consumes its trigger. A set trigger stays set until a transition consumes it.
// Exit time is measured on the unwrapped normalised time, so 2.5 on a looping state means halfway
// through its third play.
//
// The controller is compiled from the fields at creation (or at first use when the fields were
// filled in after that); call Rebuild() after changing them later. Hooks named by the states'
// `hooks` field come with every clone; hooks added by code are not fields, so a clone does not
// inherit them: attach those in a creation step.
class Animator : public Component {
  TF_COMPONENT(Animator, Component)
 public:
  // Pooled, like everything an animator holds: animators come with every enemy and stickman clone.
  PoolVector<AnimatorState> states;
  PoolVector<AnimatorTransition> transitions;
  PoolString defaultState;  // empty: the first state
  float speed = 1;           // playback rate of every state

  static void Declare(TypeBuilder<Animator>& t);

  // ---- triggers ----
  // By name (interned on first sight) or by id from TriggerNames::Id. A trigger the controller does
  // not use is a content error, logged once per animator and name.
  void SetTrigger(std::string_view name);
  void SetTrigger(int triggerId);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int triggerId);
  bool IsTriggerSet(std::string_view name) const;
  bool IsTriggerSet(int triggerId) const;

  // ---- state ----
  // Empty name and id -1 when the controller has no states.
  const PoolString& CurrentStateName() const;
  int CurrentStateId() const;
  // 0 to 1 through the current state: wrapped for looping states, held at 1 for the others.
  float NormalizedTime() const;
  // Seconds spent in the current state (scaled by the animator's speed).
  float StateTime() const;
  bool IsInState(std::string_view name) const;
  bool IsInState(int stateId) const { return CurrentStateId() == stateId; }
  // Index of a state for IsInState(int); -1 if there is none of that name.
  int StateId(std::string_view name) const;

  // ---- hooks ----
  // Enter hooks of the default state run at the animator's first update; on a transition the old
  // state's exit hooks run before the new state's enter hooks, each in the order they were added.
  // A state's authored onEnter events run right after its enter hooks.
  void AddStateHook(std::string_view stateName, AnimatorStateHook* hook);
  void RemoveStateHook(AnimatorStateHook* hook);

  // Recompiles the controller from the fields and starts over in the default state.
  void Rebuild();
  // One update by `dt` seconds; the animator system calls it for every enabled animator.
  void Advance(float dt);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void MakeStorage() override { OnCreate(); }
  void ReserveRoom(std::size_t count) override;

 private:
  friend class AnimatorSystem;
  struct Hook {
    PoolString state;
    int stateId;
    AnimatorStateHook* hook;
    bool fromContent;  // named by a state's `hooks`: replaced on every rebuild
  };

  void EnsureBuilt() const {
    if (!built_) const_cast<Animator*>(this)->Rebuild();
  }
  int LocalTrigger(int triggerId) const;
  void ChangeState(int to, int localTrigger = -1);  // the trigger that took it, for the trace
  void AttachContentHooks();
  void RunHooks(int state, bool enter);
  // The state's enter hooks, then its authored enter events.
  void RunEnter(int state);
  void ReportUnknownTrigger(int triggerId);
  void SetTriggerFromEvent(std::string_view name) { SetTrigger(name); }
  void ResetTriggerFromEvent(std::string_view name) { ResetTrigger(name); }

  AnimatorGraph graph_;
  PoolVector<std::uint8_t> triggerSet_;  // by local trigger index
  PoolVector<Hook> hooks_;
  PoolVector<int> reportedUnknown_;       // trigger ids already logged as unknown
  double progress_ = 0;                   // unwrapped normalised time
  double stateTime_ = 0;
  int current_ = -1;
  int systemSlot_ = -1;                   // place in the animator system's list while enabled
  bool built_ = false;
  bool pendingEnter_ = false;             // the default state's enter hooks wait for the first update
};

}  // namespace tf
