// First-run values and the layout choice, ahead of every other creation step of the scene.
#include "game/flow/level_manager.h"

#include <string>

#include "game/flow/progress_keys.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/progress_store.h"

namespace twofold {

void LevelManager::Declare(tf::TypeBuilder<LevelManager>& t) {
  t.Field("level", &LevelManager::level);
  t.Field("obstaclesLevel", &LevelManager::obstaclesLevel).Required();
  t.Field("obstaclesLevelNo", &LevelManager::obstaclesLevelNo);
  t.ExecutionOrder(-10);
}

int LevelManager::ChooseLayout(int level, int layoutCount, tf::Random& random) {
  // A stored level below 1 has no layout of its own; it plays the first one.
  if (level < 1) return 1;
  if (level <= layoutCount) return level;
  return random.Range(7, layoutCount);
}

void LevelManager::OnCreate() {
  tf::ProgressStore& store = Progress(*this);
  if (!store.HasKey(keys::kLevel)) WriteFirstRunValues(store);
  else RestoreMissingLevels(store);
  level = store.Read(keys::kLevel);
  if (level < 1) {
    // Levels count from 1: written back, so every later reader of the scene sees the same level.
    tf::LogError("game", "LevelManager: stored level " + std::to_string(level) + " is below 1; it reads 1");
    level = 1;
    store.Write(keys::kLevel, level);
  }
  const int n = ChooseLayout(level, obstaclesLevelNo, GetWorld().GetRandom());
  tf::SceneObject* parent = obstaclesLevel.Get();
  tf::SceneObject* layout = parent ? parent->Child(static_cast<std::size_t>(n - 1)) : nullptr;
  if (!layout) {
    tf::LogError("game", "LevelManager: no obstacle layout " + std::to_string(n) + " under obstaclesLevel");
    return;
  }
  layout->SetActive(true);
}

}  // namespace twofold
