// Finding level content the way the game does: by child index from the controller's references.
#pragma once
#include <cstddef>
#include <initializer_list>

#include "game/flow/main_scene_indexes.h"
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

// The indexes are the game's own.
using namespace twofold::indexes;

// The stage's jump point, or null when the stage lacks it.
tf::SceneObject* JumpPoint(tf::SceneObject* stage);

// The path animation the controller takes for a squad group: on the group or below, inactive
// objects included.
tf::PathAnimation* SquadPath(const tf::SceneObject& group);

}  // namespace twofold::check
