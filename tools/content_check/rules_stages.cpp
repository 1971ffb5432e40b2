// Rules on the stages, their jump points and helicopter targets, and the environments.
#include <cmath>

#include "game/flow/game_controller.h"
#include "game/obstacles/ground_movement.h"
#include "platform/tween/path_animation.h"
#include "tools/content_check/contract_lookups.h"
#include "tools/content_check/rules.h"

namespace twofold::check {

namespace {

// The sideways run changes only the squad's world x, and it arrives within this distance.
constexpr float kJumpReach = 0.5f;
// A moving ground piece keeps this far from the road's middle at the widest of its swing (the road
// spans 3.2 to either side, its kerbs a little more).
constexpr float kGroundClearOfRoad = 4.0f;
// The swing a ground piece may have: a bob, not a journey.
constexpr float kMostGroundSwing = 3.0f;

std::string Children(std::size_t n) { return std::to_string(n) + (n == 1 ? " child" : " children"); }

// Reports a walk that stopped: "stage 2 has no jump point (child 0/4/1): Road/Finish has 1 child".
void FailWalk(RuleContext& c, const ChildWalk& walk, const std::string& what, const std::string& indexes) {
  c.Fail(walk.reached, what + " (child " + indexes + "): it has " + Children(walk.reached->ChildCount()) +
                           ", child " + std::to_string(walk.missingIndex) + " is missing");
}

}  // namespace

void CheckStages(RuleContext& c) {
  const GameController* controller = c.Single<GameController>();
  tf::SceneObject* levels = controller ? controller->_levels.Get() : nullptr;
  if (!levels) return;  // a required reference: the loader reports it
  if (levels->ChildCount() <= kLastStage)
    c.Fail(levels, "has " + Children(levels->ChildCount()) + "; the stages are children 1 to 4");
  for (std::size_t s = kFirstStage; s <= kLastStage; ++s) {
    tf::SceneObject* stage = levels->Child(s);
    if (!stage) break;
    const std::string name = "stage " + std::to_string(s);
    const ChildWalk finish = WalkChildren(stage, kFinish);
    if (!finish.found) {
      FailWalk(c, finish, name + " has no finish holding the jump point and the helicopter", "0/4");
      continue;
    }
    const ChildWalk jump = WalkChildren(finish.found, kJumpPointInFinish);
    if (!jump.found) FailWalk(c, jump, name + " has no jump point", "0/4/1");
    const ChildWalk target = WalkChildren(finish.found, kHelicopterTargetInFinish);
    if (!target.found) FailWalk(c, target, name + " has no helicopter target", "0/4/0/3");
  }
}

void CheckJumpPoints(RuleContext& c) {
  const GameController* controller = c.Single<GameController>();
  tf::SceneObject* levels = controller ? controller->_levels.Get() : nullptr;
  tf::SceneObject* squads = controller ? controller->_stickmanLevels.Get() : nullptr;
  if (!levels || !squads) return;
  for (std::size_t s = 0; s < kSquadCount; ++s) {
    tf::SceneObject* group = squads->Child(s);
    tf::SceneObject* jumpPoint = JumpPoint(levels->Child(s + kFirstStage));
    const tf::PathAnimation* path = group ? SquadPath(*group) : nullptr;
    // Missing pieces are the stages and squadPath rules' to report.
    if (!jumpPoint || !path || path->waypoints.empty()) continue;
    // Waypoints are world positions; the squad ends on the last one.
    const tf::Vec3 end = path->waypoints.back();
    const tf::Vec3 jump = jumpPoint->transform.Position();
    const float off = std::hypot(jump.y - end.y, jump.z - end.z);
    if (!(off < kJumpReach))
      c.Fail(jumpPoint, "stage " + std::to_string(s + kFirstStage) + "'s jump point at " + Describe(jump) + " is " +
                            Describe(off) + " from the line along x through squad " + std::to_string(s) +
                            "'s path end " + Describe(end) + "; it must be within " + Describe(kJumpReach));
  }
}

void CheckEnvironment(RuleContext& c) {
  const GameController* controller = c.Single<GameController>();
  const tf::SceneObject* environment = controller ? controller->_environment.Get() : nullptr;
  if (!environment) return;  // a required reference: the loader reports it
  // The controller picks one of exactly five at random.
  if (environment->ChildCount() != kEnvironmentCount)
    c.Fail(environment, "has " + Children(environment->ChildCount()) + "; the environments are exactly children 0 to 4");
}

void CheckGroundMovers(RuleContext& c) {
  const std::vector<GroundMovement*> movers = c.Components<GroundMovement>();
  if (movers.empty()) c.Fail(nullptr, "no ground piece moves: the environments place no GroundMovement");
  for (const GroundMovement* m : movers) {
    const tf::SceneObject& o = m->Owner();
    if (!(m->_speed > 0) || !(m->_amplitude > 0) || !std::isfinite(m->_speed) || !std::isfinite(m->_amplitude)) {
      c.Fail(&o, "GroundMovement needs a positive _speed and _amplitude, got " + Describe(m->_speed) + " and " +
                     Describe(m->_amplitude));
      continue;
    }
    // Its direction's z is drawn in [-1, 1] at each start: the widest swing takes z at 1.
    const tf::Vec3 widest(m->_direction.x, m->_direction.y, 1.0f);
    const float swing = m->_amplitude * glm::length(widest);
    if (swing > kMostGroundSwing)
      c.Fail(&o, "swings up to " + Describe(swing) + " from where it stands; at most " + Describe(kMostGroundSwing));
    const float nearest = std::abs(o.transform.Position().x) - m->_amplitude * std::abs(m->_direction.x);
    if (nearest < kGroundClearOfRoad)
      c.Fail(&o, "comes within " + Describe(nearest) + " of the road's middle at the widest of its swing; it must keep " +
                     Describe(kGroundClearOfRoad) + " away");
  }
}

}  // namespace twofold::check
