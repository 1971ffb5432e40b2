// The main scene's child indexes: where the controller finds level content. The game and the
// content checker both read them here, so a change of layout is made in one place.
#pragma once
#include <cstddef>
#include <initializer_list>

#include "platform/core/scene_object.h"

namespace twofold::indexes {

// GameController._levels: the stages are children 1 to 4 (child 0 is never chosen).
inline constexpr std::size_t kFirstStage = 1, kLastStage = 4;
// GameController._stickmanLevels: the squad groups are children 0 to 3; group S plays on stage S + 1.
inline constexpr std::size_t kSquadCount = 4;
// GameController._environment: exactly five alternatives, children 0 to 4.
inline constexpr std::size_t kEnvironmentCount = 5;
// A squad group's child 0 is its leader.
inline constexpr std::size_t kLeader = 0;

// Inside a stage, child 0's child 4 is the finish; the finish's child 1 is the jump point and its
// child 0 holds the helicopter target as child 3.
inline constexpr std::initializer_list<std::size_t> kFinish = {0, 4};
inline constexpr std::initializer_list<std::size_t> kJumpPointInFinish = {1};
inline constexpr std::initializer_list<std::size_t> kHelicopterTargetInFinish = {0, 3};

// GameController._gameWinPanel: a loss switches children 0 and 5 off and child 1 on.
inline constexpr std::size_t kWinPanelWinOnly = 0, kWinPanelLossOnly = 1, kWinPanelWinOnlyToo = 5;
inline constexpr std::size_t kWinPanelChildren[] = {kWinPanelWinOnly, kWinPanelLossOnly, kWinPanelWinOnlyToo};
// GameController._sliderLevel: child 3 holds the level number text.
inline constexpr std::size_t kLevelNumber = 3;
// The parent of GameController._allParts: child 0 shows the red line on a loss.
inline constexpr std::size_t kRedLine = 0;

// The object reached by following `path` from `from`, or null where a child is missing.
inline tf::SceneObject* ChildAt(tf::SceneObject* from, std::initializer_list<std::size_t> path) {
  for (std::size_t i : path) from = from ? from->Child(i) : nullptr;
  return from;
}

}  // namespace twofold::indexes
