// Rules on the controller, its tag, and the obstacle layouts of the level manager.
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "tools/content_check/rules.h"

namespace twofold::check {

namespace {
constexpr const char* kControllerTag = "GameController";
// The draw for levels above the last layout picks from 7 to N - 1, so it needs N of at least 8.
constexpr int kMinLayouts = 8;
}  // namespace

void CheckController(RuleContext& c) {
  const std::vector<GameController*> controllers = c.Components<GameController>();
  if (controllers.empty()) {
    c.Fail(nullptr, "no GameController in the scene");
    return;
  }
  if (controllers.size() > 1) {
    for (std::size_t i = 1; i < controllers.size(); ++i)
      c.Fail(&controllers[i]->Owner(), "a second GameController; the scene has " + std::to_string(controllers.size()));
    return;
  }
  // Components find the controller by this tag, so it must name the controller's object alone.
  const tf::SceneObject& owner = controllers.front()->Owner();
  if (!owner.CompareTag(kControllerTag))
    c.Fail(&owner, "the GameController's object is tagged \"" + owner.Tag() + "\", not \"" + kControllerTag + "\"");
  for (tf::SceneObject* o : c.Objects())
    if (o != &owner && o->CompareTag(kControllerTag))
      c.Fail(o, std::string("tagged \"") + kControllerTag + "\" but it is not the GameController's object");
}

void CheckLayoutCount(RuleContext& c) {
  const std::vector<LevelManager*> managers = c.Components<LevelManager>();
  if (managers.size() != 1) {
    c.Fail(nullptr, std::to_string(managers.size()) + " LevelManagers in the scene; exactly one is needed");
    return;
  }
  const LevelManager& manager = *managers.front();
  if (manager.obstaclesLevelNo < kMinLayouts)
    c.Fail(&manager.Owner(), "obstaclesLevelNo is " + std::to_string(manager.obstaclesLevelNo) + "; at least " +
                                 std::to_string(kMinLayouts) + " layouts are needed");
}

void CheckLayoutNumber(RuleContext& c) {
  const LevelManager* manager = c.Single<LevelManager>();
  if (!manager) return;  // the layouts rule reports it
  const tf::SceneObject* parent = manager->obstaclesLevel.Get();
  if (!parent) {
    c.Fail(&manager->Owner(), "obstaclesLevel is not set");
    return;
  }
  if (static_cast<std::size_t>(manager->obstaclesLevelNo) != parent->ChildCount() || manager->obstaclesLevelNo < 0)
    c.Fail(&manager->Owner(), "obstaclesLevelNo is " + std::to_string(manager->obstaclesLevelNo) + " but obstaclesLevel (" +
                                  parent->Path() + ") has " + std::to_string(parent->ChildCount()) + " layouts");
}

void CheckObstacles(RuleContext& c) {
  const LevelManager* manager = c.Single<LevelManager>();
  const GameController* controller = c.Single<GameController>();
  if (!manager || !controller) return;  // reported by the controller and layouts rules
  const tf::SceneObject* layouts = manager->obstaclesLevel.Get();
  const tf::SceneObject* obstacles = controller->_obstacles.Get();
  // The upgrade panel refreshes the obstacles under `_obstacles`: the layouts' own parent.
  if (!obstacles)
    c.Fail(&controller->Owner(), "GameController._obstacles is not set");
  else if (obstacles != layouts)
    c.Fail(&controller->Owner(), "GameController._obstacles is " + obstacles->Path() +
                                     ", not LevelManager.obstaclesLevel (" + (layouts ? layouts->Path() : "unset") + ")");
}

}  // namespace twofold::check
