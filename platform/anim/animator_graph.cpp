// Compiling an authored animator controller, with its content checks.
#include "platform/anim/animator_graph.h"

#include <cmath>

#include "platform/anim/anim_error.h"
#include "platform/anim/trigger_names.h"
#include "platform/core/scene_object.h"

namespace tf {

// Turns authored states and transitions, which refer to each other by name, into flat arrays
// linked by index. Build compiles the states first, because the default state and both ends of a
// transition are then looked up among them with FindState, a linear search that gives -1 for an
// unknown name. Usable transitions wait in resolved_ until all are known, then are laid out in
// groups that the header's accessors return as pointer ranges.
int AnimatorGraph::FindState(std::string_view name) const {
  // states_ bounds the search: while building, names_ past it still hold the previous build's.
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return -1;
}

void AnimatorGraph::Build(const PoolVector<AnimatorState>& states, const PoolVector<AnimatorTransition>& transitions,
                          std::string_view defaultState, const SceneObject& owner) {
  // Names are assigned over the old ones rather than cleared, so their storage is kept.
  std::size_t names = 0;
  states_.clear();
  transitions_.clear();
  firstOfState_.clear();
  triggers_.clear();
  anyCount_ = 0;
  default_ = -1;

  for (std::size_t i = 0; i < states.size(); ++i) {
    const AnimatorState& a = states[i];
    if (FindState(a.name) >= 0) {
      AnimError({"duplicate state \"", a.name, "\" (the first one is used), ", owner.Path()});
      continue;
    }
    State s;
    s.loop = a.loop;
    float length = a.length;
    // Negated so that NaN, which fails every comparison, is caught too; a length of zero would
    // make the rate below a division by zero.
    if (!(length > 0) || !std::isfinite(length)) {
      AnimError({"state \"", a.name, "\" has length ", std::to_string(length), ", must be above 0 (1 s used), ", owner.Path()});
      length = 1;
    }
    float speed = a.speed;
    if (!std::isfinite(speed)) {
      AnimError({"state \"", a.name, "\" has a speed that is not a number (1 used), ", owner.Path()});
      speed = 1;
    }
    // A 2 s state at speed 0.5 gets rate 0.25, so one play takes 4 s.
    s.rate = speed / length;
    // Skipped duplicates shift the compiled indexes: of authored A, A, B, state B becomes index 1
    // but keeps source 2.
    s.source = static_cast<int>(i);
    states_.push_back(s);
    if (names < names_.size())
      names_[names] = a.name;
    else
      names_.push_back(a.name);
    ++names;
  }
  names_.resize(names);
  if (states_.empty()) {
    AnimError({"controller has no states, ", owner.Path()});
    // firstOfState_ stays empty here, so the per-state accessors must not be called on an empty
    // graph.
    return;
  }

  default_ = 0;
  if (!defaultState.empty()) {
    default_ = FindState(defaultState);
    if (default_ < 0) {
      AnimError({"default state \"", defaultState, "\" is not one of the states (\"", names_[0], "\" used), ", owner.Path()});
      default_ = 0;
    }
  }

  // Resolve every transition, then lay them out: from any state first, then grouped by source.
  PoolVector<Resolved>& resolved = resolved_;
  resolved.clear();
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    const AnimatorTransition& a = transitions[i];
    Resolved r{-1, {}};
    if (!a.fromAnyState) {
      r.from = FindState(a.from);
      // In Resolved, -1 means any state, so an unknown source has to be dropped or it would fire
      // from everywhere.
      if (r.from < 0) {
        AnimError({"transition ", std::to_string(i), " comes from unknown state \"", a.from, "\" (dropped), ", owner.Path()});
        continue;
      }
    }
    r.t.to = FindState(a.to);
    if (r.t.to < 0) {
      AnimError({"transition ", std::to_string(i), " leads to unknown state \"", a.to, "\" (dropped), ", owner.Path()});
      continue;
    }
    if (a.trigger.empty() && a.exitTime < 0) {
      AnimError({"transition ", std::to_string(i), " has neither a trigger nor an exit time (dropped), ", owner.Path()});
      continue;
    }
    if (!a.trigger.empty()) {
      const int global = TriggerNames::Id(a.trigger);
      // Local indexes follow first use among the kept transitions, and transitions sharing a
      // trigger share its index.
      r.t.trigger = LocalTrigger(global);
      if (r.t.trigger < 0) {
        r.t.trigger = static_cast<int>(triggers_.size());
        triggers_.push_back(global);
      }
    }
    r.t.exitTime = a.exitTime;
    r.t.fromAny = a.fromAnyState;
    r.t.toSelf = a.canTransitionToSelf;
    resolved.push_back(r);
  }
  for (const Resolved& r : resolved)
    if (r.from < 0) transitions_.push_back(r.t);
  anyCount_ = static_cast<int>(transitions_.size());
  // One from-any transition, two from state 0 and none from state 1 give 1, 3, 3: a state's group
  // ends where the next begins, and the extra entry closes the last one.
  firstOfState_.resize(states_.size() + 1);
  for (int s = 0; s < StateCount(); ++s) {
    firstOfState_[static_cast<std::size_t>(s)] = static_cast<int>(transitions_.size());
    for (const Resolved& r : resolved)
      if (r.from == s) transitions_.push_back(r.t);
  }
  firstOfState_.back() = static_cast<int>(transitions_.size());
}

}  // namespace tf
