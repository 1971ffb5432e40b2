// Rules on the squad groups: their path animations, the path's end event, the leader's slot, the merge
// list, and the layer pairs that keep the squad's bullets off the squad.
#include <glm/geometric.hpp>

#include "game/flow/game_controller.h"
#include "game/squad/stickman_controller.h"
#include "game/squad/stickman_group.h"
#include "platform/core/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/tween/path_animation.h"
#include "tools/content_check/contract_lookups.h"
#include "tools/content_check/rules.h"

namespace twofold::check {

namespace {

constexpr const char* kPathId = "stickmanPath";
// Compared with the method name bound to each path's onEnd events, so renaming the controller's
// handler means changing this text too.
constexpr const char* kEndMethod = "StickmanEndPath";
// The aim sweep after the opening lasts the path's duration less 10 s.
constexpr float kMinPathSeconds = 10;
// Compared with a distance in the group's local space, this leaves room for float rounding but not
// for a visible offset.
constexpr float kLeaderTolerance = 1e-4f;

std::string Squad(std::size_t s) { return "squad " + std::to_string(s); }

// Calls fn(index, group, path) for each squad group that has a path animation.
template <class F>
void ForEachSquadPath(RuleContext& c, F&& fn) {
  // A missing controller, squad root, group or path is passed over in silence here, because
  // CheckSquadPaths already covers those cases; the rules built on this helper then add no second
  // report for the same gap.
  const GameController* controller = c.Single<GameController>();
  const tf::SceneObject* squads = controller ? controller->_stickmanLevels.Get() : nullptr;
  if (!squads) return;
  for (std::size_t s = 0; s < kSquadCount; ++s)
    if (const tf::SceneObject* group = squads->Child(s))
      if (const tf::PathAnimation* path = SquadPath(*group)) fn(s, *path);
}

}  // namespace

// Checks that the groups and their paths exist before anything else is judged about them. The
// other path rules skip what is missing, so a gap not reported here would go unnoticed by them.
void CheckSquadPaths(RuleContext& c) {
  const GameController* controller = c.Single<GameController>();
  const tf::SceneObject* squads = controller ? controller->_stickmanLevels.Get() : nullptr;
  if (!squads) return;  // a required reference: the loader reports it
  if (squads->ChildCount() < kSquadCount)
    c.Fail(squads, "has " + std::to_string(squads->ChildCount()) + " children; the squad groups are children 0 to 3");
  // Both bounds matter: with too few groups the shortage is reported once above, and the groups
  // that do exist are still checked without reaching past the last child.
  for (std::size_t s = 0; s < kSquadCount && s < squads->ChildCount(); ++s) {
    const tf::SceneObject* group = squads->Child(s);
    const tf::PathAnimation* path = SquadPath(*group);
    if (!path) {
      c.Fail(group, Squad(s) + " has no PathAnimation on its group or below");
      continue;
    }
    // The path may sit below its group, so the failures name the object that carries it.
    const tf::SceneObject* at = &path->Owner();
    if (path->id != kPathId)
      c.Fail(at, Squad(s) + "'s path animation has id \"" + path->id + "\", not \"" + kPathId + "\"");
    // The layout and jump-point rules skip a path without waypoints and rely on this report.
    if (path->waypoints.empty()) c.Fail(at, Squad(s) + "'s path animation has no waypoints");
    if (path->autoplay) c.Fail(at, Squad(s) + "'s path animation has autoplay on; EnableCameraBrain starts it");
  }
}

void CheckPathDurations(RuleContext& c) {
  ForEachSquadPath(c, [&](std::size_t s, const tf::PathAnimation& path) {
    // The negated comparison also fails a NaN duration. Exactly 10 s fails too, since it would
    // leave a sweep of 0 s; a 12 s path leaves 2 s.
    if (!(path.Duration() > kMinPathSeconds))
      c.Fail(&path.Owner(), Squad(s) + "'s path lasts " + Describe(path.Duration()) + " s; it must last more than " +
                                Describe(kMinPathSeconds) + " s");
  });
}

void CheckPathEnds(RuleContext& c) {
  const GameController* controller = c.Single<GameController>();
  ForEachSquadPath(c, [&](std::size_t s, const tf::PathAnimation& path) {
    int calls = 0;
    // An event bound to another object, or with no method resolved, does not count. The controller
    // is never null here, as ForEachSquadPath makes no calls without one, so an unset target
    // cannot match it.
    for (const tf::SceneEvent& e : path.onEnd)
      if (e.method && e.method->name == kEndMethod && e.target.Get() == controller) ++calls;
    if (calls != 1)
      c.Fail(&path.Owner(), Squad(s) + "'s path has " + std::to_string(calls) + " onEnd events invoking " + kEndMethod +
                                " on the GameController; exactly one is needed");
  });
}

// Looks at the groups directly rather than through ForEachSquadPath, so a squad without a path
// still has its leader checked.
void CheckLeaders(RuleContext& c) {
  const GameController* controller = c.Single<GameController>();
  const tf::SceneObject* squads = controller ? controller->_stickmanLevels.Get() : nullptr;
  if (!squads) return;
  for (std::size_t s = 0; s < kSquadCount && s < squads->ChildCount(); ++s) {
    const tf::SceneObject* group = squads->Child(s);
    const tf::SceneObject* leader = group->Child(kLeader);
    if (!leader) {
      c.Fail(group, Squad(s) + " has no leader (child 0)");
      continue;
    }
    // The leader stands on slot 0 of the row: the group's own origin.
    const tf::Vec3 at = leader->transform.LocalPosition();
    // Written as a negation so that a NaN position fails as well.
    if (!(glm::length(at) <= kLeaderTolerance))
      c.Fail(leader, Squad(s) + "'s leader stands at " + Describe(at) + "; it must stand at the group's origin");
  }
}

}  // namespace twofold::check

namespace twofold::check {

// Entry k must carry 2 to the power k + 1: entry 0 is 2, entry 1 is 4, entry 10 is 2048.
// CheckLayoutNumbers works out the largest number a list covers from its size alone, which holds
// only while this order does.
void CheckMergeLists(RuleContext& c) {
  for (const StickmanGroup* group : c.Components<StickmanGroup>()) {
    const tf::SceneObject* at = &group->Owner();
    if (group->_stickman2048.empty()) c.Fail(at, "StickmanGroup._stickman2048 is empty; no merge could be made");
    for (std::size_t k = 0; k < group->_stickman2048.size(); ++k) {
      const std::string entry = "StickmanGroup._stickman2048[" + std::to_string(k) + "]";
      const tf::SceneObject* t = group->_stickman2048[k].Get();
      const StickmanController* unit = t ? t->GetComponent<StickmanController>() : nullptr;
      // An unset entry and a template without a StickmanController are treated alike, and the loop
      // goes on so that one run reports each bad entry.
      if (!unit) {
        c.Fail(at, entry + " is not a stickman template; the entries run without gaps");
        continue;
      }
      const int want = 1 << (k + 1);
      if (unit->_headNumber != want)
        c.Fail(at, entry + " is numbered " + std::to_string(unit->_headNumber) + "; entry " + std::to_string(k) +
                       " must be numbered " + std::to_string(want));
    }
  }
}

void CheckLayerPairs(RuleContext& c) {
  // Only a scene with a squad has squad bullets to keep off it.
  if (c.Roots().empty() || c.Components<StickmanGroup>().empty()) return;
  // The check above guarantees at least one root, so front() is valid.
  const tf::World& world = c.Roots().front()->GetWorld();
  const auto* physics = world.GetModule<tf::PhysicsWorld>();
  if (!physics) return;
  const int bullet = world.GetLayers().IndexOf("Bullet");
  for (const char* other : {"Stickman", "Bullet"}) {
    const int layer = world.GetLayers().IndexOf(other);
    // A negative index fails like a colliding pair, and the test comes first so that such an index
    // never reaches the collision lookup. The second pass pairs \"Bullet\" with itself, so bullets
    // must not hit each other either.
    if (bullet < 0 || layer < 0 || physics->GetLayerCollision(bullet, layer))
      c.Fail(nullptr, std::string("layers \"Bullet\" and \"") + other +
                          "\" collide; config/physics.json must keep the squad's bullets off the squad");
  }
}

}  // namespace twofold::check
