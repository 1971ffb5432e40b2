// Finding level content the way the game does: by child index from the controller's references.
#pragma once
#include <cstddef>
#include <initializer_list>

#include "platform/core/scene_object.h"

namespace tf {
class PathAnimation;
}

namespace twofold::check {

// The result of following child indexes from an object.
struct ChildWalk {
  tf::SceneObject* found = nullptr;    // the object at the end, or null
  tf::SceneObject* reached = nullptr;  // the deepest object reached (the start when nothing is)
  std::size_t missingIndex = 0;        // the child index `reached` lacks, when `found` is null
};
ChildWalk WalkChildren(tf::SceneObject* from, std::initializer_list<std::size_t> indexes);

// Stages are children 1 to 4 of the controller's levels; squad group S plays on stage S + 1.
inline constexpr std::size_t kFirstStage = 1, kLastStage = 4, kSquadCount = 4, kEnvironmentCount = 5;
// Inside a stage: child 0, its child 4 is the finish; the finish's child 1 is the jump point and
// its child 0 holds the helicopter target as child 3.
inline constexpr std::initializer_list<std::size_t> kFinish = {0, 4};
inline constexpr std::initializer_list<std::size_t> kJumpPointInFinish = {1};
inline constexpr std::initializer_list<std::size_t> kHelicopterTargetInFinish = {0, 3};

// The stage's jump point, or null when the stage lacks it.
tf::SceneObject* JumpPoint(tf::SceneObject* stage);

// The path animation the controller takes for a squad group: on the group or below, inactive
// objects included.
tf::PathAnimation* SquadPath(const tf::SceneObject& group);

}  // namespace twofold::check
