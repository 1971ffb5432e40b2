// The rule functions, one per rule; contract_rules.cpp lists them.
#pragma once
#include <span>

#include "tools/content_check/rule_context.h"

namespace twofold::check {

// rules_controller.cpp: the controller and the obstacle layouts.
void CheckController(RuleContext& c);
void CheckLayoutCount(RuleContext& c);
void CheckLayoutNumber(RuleContext& c);
void CheckObstacles(RuleContext& c);

// rules_layouts.cpp: what the obstacle layouts place, the captives' numbers, the kill zones.
void CheckLayoutPlaces(RuleContext& c);
void CheckLayoutNumbers(RuleContext& c);
void CheckKillZones(RuleContext& c);

// rules_stages.cpp: stages, their finale targets, environments and moving ground.
void CheckStages(RuleContext& c);
void CheckJumpPoints(RuleContext& c);
void CheckEnvironment(RuleContext& c);
void CheckGroundMovers(RuleContext& c);  // moving ground pieces: sound swings, clear of the road

// rules_squads.cpp: the squad groups, their paths and merge lists, the squad bullets' layer pairs.
void CheckSquadPaths(RuleContext& c);
void CheckPathDurations(RuleContext& c);
void CheckPathEnds(RuleContext& c);
void CheckLeaders(RuleContext& c);
void CheckMergeLists(RuleContext& c);
void CheckLayerPairs(RuleContext& c);

// rules_panels.cpp: the interface objects the controller reaches by child index.
void CheckWinPanel(RuleContext& c);
void CheckSliderLevel(RuleContext& c);
void CheckAllParts(RuleContext& c);

// rules_shop.cpp: the shop's lists, gun models and cases, nine of each.
void CheckShop(RuleContext& c);

// rules_camera.cpp: the opening camera tweens and the camera driver.
void CheckCameraTweens(RuleContext& c);
void CheckCameraDriver(RuleContext& c);

// rules_enemies.cpp: the enemy's hit reaction.
void CheckHitReaction(RuleContext& c);

// rules_tags.cpp: the tags that bullets and components find objects by.
struct TagUse {
  const char* tag;
  const char* type;  // by name: a type not registered (not written yet) skips its entries
  bool onParent;     // the component sits on the tagged object's parent, else on the object itself
};
std::span<const TagUse> TagTable();
// Each tagged object leads to its component, and each such component is reachable by its tag.
void CheckTagUses(RuleContext& c, std::span<const TagUse> uses);
void CheckTags(RuleContext& c);  // with TagTable()

}  // namespace twofold::check
