// The hit-reaction rule: the hook on one state of the enemy's own animator, and an exit from it.
#include <gtest/gtest.h>

#include "game/enemies/enemy_controller.h"
#include "game/register_game_types.h"
#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "tools/content_check/rules.h"

namespace twofold::check::test {
namespace {

// Builds a one-enemy world for each table row, runs CheckHitReaction on it and compares the
// failure lines it writes with the row's expectation. T shortens the transition tables and leaves
// exitTime at -1 unless a row sets it. Each row differs from the passing one in its transitions,
// its hook or the animator's place, so a row can yield one failure at most.
tf::AnimatorTransition T(const char* from, const char* to, const char* trigger, float exitTime = -1) {
  tf::AnimatorTransition t;
  t.from = from;
  t.to = to;
  t.trigger = trigger;
  t.exitTime = exitTime;
  return t;
}

TEST(HitReactionRule, TheHeldStateMustLeadOutOnExitTimeAlone) {
  RegisterGameTypes();
  struct Case {
    const char* name;
    std::vector<tf::AnimatorTransition> transitions;
    bool hooked, ownObject;
    const char* failure;  // the start of the one failure, or null
  };
  const Case cases[] = {
      {"exits", {T("run", "hit", "getHit"), T("hit", "run", "", 1)}, true, true, nullptr},
      {"onlyOnATrigger", {T("hit", "run", "running", 1)}, true, true, "the hit-reaction state \"hit\" has no exit"},
      {"onlyToItself", {T("hit", "hit", "", 1)}, true, true, "the hit-reaction state \"hit\" has no exit"},
      {"noExit", {T("run", "hit", "getHit")}, true, true, "the hit-reaction state \"hit\" has no exit"},
      {"noHook", {T("hit", "run", "", 1)}, false, true, "no state carries the hook EnemyAnimationEvents"},
      {"elsewhere", {T("hit", "run", "", 1)}, true, false, "the enemy's animator must sit on the object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tf::World w;
    tf::SceneObject* root = w.CreateObject("Enemy");
    auto* enemy = w.AddComponent<EnemyController>(*root);
    // For "elsewhere" the animator goes on a child, while _animator still points to it, so only
    // its place can cause the failure.
    tf::SceneObject* holder = c.ownObject ? root : w.CreateObject("Rig", root);
    auto* animator = w.AddComponent<tf::Animator>(*holder);
    animator->states = {{"run", 0.5f, true, 1, {}}, {"hit", 0.3f, false, 1, {}}};
    if (c.hooked) animator->states[1].hooks = {"EnemyAnimationEvents"};
    animator->transitions = c.transitions;
    enemy->_animator = animator;
    std::vector<std::string> lines;
    RuleContext context("Enemy", {root}, lines);
    context.SetRule("hitReaction");
    CheckHitReaction(context);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    if (!c.failure) {
      EXPECT_TRUE(lines.empty()) << lines.front();
      continue;
    }
    // A wrong count ends the whole test here, which keeps lines[0] from reading an empty vector.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.failure), std::string::npos) << lines[0];
  }
}

}  // namespace
}  // namespace twofold::check::test
