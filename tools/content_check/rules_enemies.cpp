// Rules on the enemy: its hit reaction holds it through the hook and always leads out again.
#include "game/enemies/enemy_animation_events.h"
#include "game/enemies/enemy_controller.h"
#include "platform/anim/animator.h"
#include "tools/content_check/rules.h"

namespace twofold::check {

void CheckHitReaction(RuleContext& c) {
  for (EnemyController* enemy : c.Components<EnemyController>()) {
    const tf::Animator* animator = enemy->_animator.Get();
    if (!animator) continue;  // a required reference: the loader reports it
    const tf::SceneObject* at = &animator->Owner();
    if (at != &enemy->Owner()) c.Fail(at, "the enemy's animator must sit on the object of its EnemyController");
    const tf::AnimatorState* reaction = nullptr;
    for (const tf::AnimatorState& s : animator->states)
      for (const auto& h : s.hooks)
        if (h == EnemyAnimationEvents::kHookName) reaction = &s;
    if (!reaction) {
      c.Fail(at, std::string("no state carries the hook ") + EnemyAnimationEvents::kHookName +
                     ": hits would not hold the enemy");
      continue;
    }
    // Without an exit the held enemy would stand frozen for good and the level never end.
    bool exits = false;
    for (const tf::AnimatorTransition& t : animator->transitions)
      exits = exits || (!t.fromAnyState && t.from == reaction->name && t.to != reaction->name && t.trigger.empty() &&
                        t.exitTime >= 0);
    if (!exits)
      c.Fail(at, "the hit-reaction state \"" + reaction->name +
                     "\" has no exit: it needs a transition to another state on exit time alone");
  }
}

}  // namespace twofold::check
