// Animator updates, triggers and hooks.
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/anim_error.h"
#include "platform/anim/animator_system.h"
#include "platform/anim/trigger_names.h"
#include "platform/core/scene_object.h"
#include "platform/core/trace_sink.h"
#include "platform/core/world.h"

namespace tf {

// Also runs through MakeStorage, so a controller that is already built is left alone and not reset
// to its default state.
void Animator::OnCreate() {
  // Content-authored controllers are checked at load; one filled in by code after creation is
  // compiled at its first use instead.
  if (!built_ && !states.empty()) Rebuild();
}

void Animator::OnEnable() { InstallAnimators(GetWorld()).Add(*this); }

void Animator::ReserveRoom(std::size_t count) { InstallAnimators(GetWorld()).Reserve(count); }

// The system is looked up here and may be absent, in which case there is no list to leave.
void Animator::OnDisable() {
  if (auto* s = GetWorld().GetModule<AnimatorSystem>()) s->Remove(*this);
}

// Starts the controller over: pending triggers are cleared and both clocks return to zero. The
// state being left gets no exit hooks, and the default state's enter hooks wait for the next
// Advance.
void Animator::Rebuild() {
  graph_.Build(states, transitions, defaultState, Owner());
  built_ = true;
  triggerSet_.assign(static_cast<std::size_t>(graph_.TriggerCount()), 0);
  current_ = graph_.DefaultState();
  progress_ = 0;
  stateTime_ = 0;
  pendingEnter_ = current_ >= 0;
  // State indexes belong to one build of the graph, so hooks that were added by code are matched
  // again by their stored name.
  for (Hook& h : hooks_) h.stateId = graph_.FindState(h.state);
  AttachContentHooks();
}

void Animator::AttachContentHooks() {
  // Only hooks that came from content are dropped, since the loop below adds them again and they
  // would otherwise run twice after a rebuild. Hooks added by code survive, ahead of the content
  // ones.
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const Hook& h) { return h.fromContent; }), hooks_.end());
  for (const AnimatorState& s : states) {
    for (const PoolString& name : s.hooks) {
      AnimatorStateHook* hook = StateHookTypes::Find(name);
      if (!hook) {
        AnimError({"unknown state hook \"", name, "\" on state \"", s.name, "\", ", Owner().Path()});
        continue;
      }
      hooks_.push_back({s.name, graph_.FindState(s.name), hook, true});
    }
  }
}

// ---- triggers ---------------------------------------------------------------------------------------

int Animator::LocalTrigger(int triggerId) const {
  EnsureBuilt();
  return graph_.LocalTrigger(triggerId);
}

void Animator::ReportUnknownTrigger(int triggerId) {
  if (std::find(reportedUnknown_.begin(), reportedUnknown_.end(), triggerId) != reportedUnknown_.end()) return;
  reportedUnknown_.push_back(triggerId);
  AnimError({"unknown trigger \"", TriggerNames::Name(triggerId), "\" (no transition uses it), ", Owner().Path()});
}

void Animator::SetTrigger(std::string_view name) { SetTrigger(TriggerNames::Id(name)); }

// A trigger is a flag and not a count: setting it twice before an update still allows one
// transition.
void Animator::SetTrigger(int triggerId) {
  const int local = LocalTrigger(triggerId);
  if (local < 0) {
    ReportUnknownTrigger(triggerId);
    return;
  }
  triggerSet_[static_cast<std::size_t>(local)] = 1;
}

void Animator::ResetTrigger(std::string_view name) { ResetTrigger(TriggerNames::Id(name)); }

void Animator::ResetTrigger(int triggerId) {
  const int local = LocalTrigger(triggerId);
  if (local < 0) {
    ReportUnknownTrigger(triggerId);
    return;
  }
  triggerSet_[static_cast<std::size_t>(local)] = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  const int id = TriggerNames::Find(name);
  return id >= 0 && IsTriggerSet(id);
}

// Unlike setting or resetting, asking about a trigger the controller does not use answers false
// and logs nothing.
bool Animator::IsTriggerSet(int triggerId) const {
  const int local = LocalTrigger(triggerId);
  return local >= 0 && triggerSet_[static_cast<std::size_t>(local)] != 0;
}

// ---- state ------------------------------------------------------------------------------------------

const PoolString& Animator::CurrentStateName() const {
  static const PoolString kNone;
  EnsureBuilt();
  return current_ >= 0 ? graph_.StateName(current_) : kNone;
}

int Animator::CurrentStateId() const {
  EnsureBuilt();
  return current_;
}

float Animator::NormalizedTime() const {
  EnsureBuilt();
  if (current_ < 0) return 0;
  // Subtracting the floor keeps the fraction of the current play: a progress of 2.25 gives 0.25,
  // and -0.25 under a negative speed gives 0.75.
  if (graph_.GetState(current_).loop) return static_cast<float>(progress_ - std::floor(progress_));
  return static_cast<float>(std::clamp(progress_, 0.0, 1.0));
}

float Animator::StateTime() const {
  EnsureBuilt();
  return static_cast<float>(stateTime_);
}

bool Animator::IsInState(std::string_view name) const {
  EnsureBuilt();
  return current_ >= 0 && graph_.StateName(current_) == name;
}

int Animator::StateId(std::string_view name) const {
  EnsureBuilt();
  return graph_.FindState(name);
}

// ---- hooks ------------------------------------------------------------------------------------------

void Animator::AddStateHook(std::string_view stateName, AnimatorStateHook* hook) {
  if (!hook) return;
  EnsureBuilt();
  const int id = graph_.FindState(stateName);
  if (id < 0)
    AnimError({"state hook for unknown state \"", stateName, "\", ", Owner().Path()});
  // Stored even when the state is unknown, so a later Rebuild that finds a state of that name
  // connects the hook.
  hooks_.push_back({PoolString(stateName), id, hook, false});
}

// Drops every registration of this hook, whichever state it was added to and whether it came from
// code or content.
void Animator::RemoveStateHook(AnimatorStateHook* hook) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](const Hook& h) { return h.hook == hook; }), hooks_.end());
}

void Animator::RunEnter(int state) {
  RunHooks(state, true);
  if (state < 0) return;
  const auto source = static_cast<std::size_t>(graph_.GetState(state).source);
  // The fields may have been edited since the build; a state that is gone starts nothing.
  if (source < states.size()) InvokeAll(states[source].onEnter);
}

void Animator::RunHooks(int state, bool enter) {
  // By index: a hook may add or remove hooks while it runs.
  for (std::size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].stateId != state) continue;
    // The pointer is copied out first because the call may grow hooks_ and move its entries. A
    // hook added for the same state during the pass is reached by this same loop.
    AnimatorStateHook* h = hooks_[i].hook;
    if (enter)
      h->OnStateEnter(Owner());
    else
      h->OnStateExit(Owner());
  }
}

// ---- update -----------------------------------------------------------------------------------------

void Animator::ChangeState(int to, int localTrigger) {
  // Exit hooks run before current_ changes, so they still see the old state and its times.
  RunHooks(current_, false);
  // What shows is the move to another state, or a state begun again after a while (a restart
  // every frame looks like standing still).
  if (TraceSink* trace = GetWorld().GetServices().trace;
      trace && to >= 0 && (to != current_ || stateTime_ >= 0.1) && Owner().ActiveInHierarchy())
    trace->State(Owner(), graph_.StateName(to), localTrigger >= 0 ? std::string_view(TriggerNames::Name(graph_.GlobalTrigger(localTrigger))) : std::string_view());
  current_ = to;
  // Progress past the exit time is not carried over: leaving at 1.05 with an exit time of 1 still
  // starts the new state at 0. Both clocks are reset before RunEnter so that enter hooks see the
  // new state at its beginning.
  progress_ = 0;
  stateTime_ = 0;
  RunEnter(current_);
}

void Animator::Advance(float dt) {
  EnsureBuilt();
  if (current_ < 0) return;
  if (pendingEnter_) {
    pendingEnter_ = false;
    RunEnter(current_);
  }
  // With dt 0.1, speed 2 and rate 0.5, stateTime_ grows by 0.2 and progress_ by 0.1.
  const double d = static_cast<double>(dt) * speed;
  progress_ += d * graph_.GetState(current_).rate;
  stateTime_ += d;

  auto ready = [&](const AnimatorGraph::Transition& t) {
    // Without this test, a from-any-state transition with no trigger or exit time would restart
    // its own target on every update.
    if (t.fromAny && t.to == current_ && !t.toSelf) return false;
    if (t.trigger >= 0 && !triggerSet_[static_cast<std::size_t>(t.trigger)]) return false;
    return t.exitTime < 0 || progress_ >= t.exitTime;
  };
  const AnimatorGraph::Transition* chosen = nullptr;
  for (const auto* t = graph_.AnyStateBegin(); !chosen && t != graph_.AnyStateEnd(); ++t)
    if (ready(*t)) chosen = t;
  for (const auto* t = graph_.StateTransitionsBegin(current_); !chosen && t != graph_.StateTransitionsEnd(current_); ++t)
    if (ready(*t)) chosen = t;
  if (!chosen) return;
  // Consumed before the hooks run, so a hook that sets the same trigger again keeps it for a later
  // update. Other set triggers stay pending.
  if (chosen->trigger >= 0) triggerSet_[static_cast<std::size_t>(chosen->trigger)] = 0;
  ChangeState(chosen->to, chosen->trigger);
}

}  // namespace tf
