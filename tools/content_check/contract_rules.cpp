// The rule table and its runner.
#include "tools/content_check/contract_rules.h"

#include "tools/content_check/rules.h"

namespace twofold::check {

namespace {
// Rows run from top to bottom. Some rules stay silent and lean on others: CheckObstacles returns
// without a failure unless there is exactly one LevelManager and one GameController, because
// "controller" and "layouts" report that. Dropping either row would hide the fault.
constexpr ContractRule kRules[] = {
    {"controller", RuleScope::MainScene, CheckController},
    {"layouts", RuleScope::MainScene, CheckLayoutCount},
    {"layoutNo", RuleScope::MainScene, CheckLayoutNumber},
    {"obstacles", RuleScope::MainScene, CheckObstacles},
    {"layoutPlaces", RuleScope::MainScene, CheckLayoutPlaces},
    {"layoutNumbers", RuleScope::MainScene, CheckLayoutNumbers},
    {"killZones", RuleScope::MainScene, CheckKillZones},
    {"stages", RuleScope::MainScene, CheckStages},
    {"squadPath", RuleScope::MainScene, CheckSquadPaths},
    {"pathDuration", RuleScope::MainScene, CheckPathDurations},
    {"pathEnd", RuleScope::MainScene, CheckPathEnds},
    {"leader", RuleScope::MainScene, CheckLeaders},
    {"mergeList", RuleScope::MainScene, CheckMergeLists},
    {"layerPairs", RuleScope::MainScene, CheckLayerPairs},
    {"jumpPoint", RuleScope::MainScene, CheckJumpPoints},
    {"environment", RuleScope::MainScene, CheckEnvironment},
    {"groundMovers", RuleScope::MainScene, CheckGroundMovers},
    {"winPanel", RuleScope::MainScene, CheckWinPanel},
    {"sliderLevel", RuleScope::MainScene, CheckSliderLevel},
    {"allParts", RuleScope::MainScene, CheckAllParts},
    {"cameraTweens", RuleScope::MainScene, CheckCameraTweens},
    {"cameraDriver", RuleScope::MainScene, CheckCameraDriver},
    {"shop", RuleScope::AnyContent, CheckShop},
    {"tags", RuleScope::AnyContent, CheckTags},
    {"hitReaction", RuleScope::AnyContent, CheckHitReaction},
};
}  // namespace

// The span points into a table with static lifetime, so callers may keep it.
std::span<const ContractRule> ContractRules() { return kRules; }

int RunRules(RuleContext& context, bool mainScene) {
  // The context's count may already include earlier failures, so the result is a difference: 2
  // before and 5 after returns 3.
  const int before = context.Failures();
  for (const ContractRule& rule : ContractRules()) {
    // Without this skip, a template holding no GameController would fail CheckController.
    if (rule.scope == RuleScope::MainScene && !mainScene) continue;
    // Set before the check, since Fail takes no rule name and would otherwise report under the
    // previous rule's.
    context.SetRule(rule.name);
    rule.check(context);
  }
  return context.Failures() - before;
}

}  // namespace twofold::check
