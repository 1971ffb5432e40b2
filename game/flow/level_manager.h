// Writes the first-run progress values and switches on the obstacle layout of the stored level.
#pragma once
#include "platform/core/component.h"
#include "platform/core/random.h"

namespace twofold {

class LevelManager : public tf::Component {
  TF_COMPONENT(LevelManager, tf::Component)
 public:
  int level = 0;                            // key "level" as the layout choice read it
  tf::Ref<tf::SceneObject> obstaclesLevel;  // child i is layout i + 1
  int obstaclesLevelNo = 0;                 // N, the number of authored layouts

  static void Declare(tf::TypeBuilder<LevelManager>& t);
  void OnCreate() override;

  // The layout (1 to N) for a stored level: the level itself up to N; above N a random layout
  // from 7 to N - 1, so the last one and the first six are never replayed.
  static int ChooseLayout(int level, int layoutCount, tf::Random& random);
};

}  // namespace twofold
