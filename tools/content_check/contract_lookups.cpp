// Child-index walks and the lookups of stages and squad paths.
#include "tools/content_check/contract_lookups.h"

#include "platform/tween/path_animation.h"

namespace twofold::check {

// Follows the child indexes one level at a time and, at the first gap, keeps the deepest object
// reached and the index it lacks. The found pointer is set once every index resolves, so an empty
// list finds the start itself.
ChildWalk WalkChildren(tf::SceneObject* from, std::initializer_list<std::size_t> indexes) {
  ChildWalk walk;
  walk.reached = from;
  for (std::size_t index : indexes) {
    // A null start fails on the first index and leaves reached null.
    tf::SceneObject* next = walk.reached ? walk.reached->Child(index) : nullptr;
    if (!next) {
      walk.missingIndex = index;
      return walk;
    }
    walk.reached = next;
  }
  walk.found = walk.reached;
  return walk;
}

tf::SceneObject* JumpPoint(tf::SceneObject* stage) {
  return ChildAt(ChildAt(stage, kFinish), kJumpPointInFinish);
}

tf::PathAnimation* SquadPath(const tf::SceneObject& group) {
  return group.GetComponentInChildren<tf::PathAnimation>(true);
}

}  // namespace twofold::check
