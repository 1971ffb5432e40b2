// The spawner: the level's enemy count and health, and the release of the enemies down the road.
#pragma once
#include "platform/core/component.h"
#include "platform/core/field_io.h"

namespace twofold {

class GameController;

class EnemyCreator : public tf::Component {
  TF_COMPONENT(EnemyCreator, tf::Component)
 public:
  int enemyNumber = 45;
  int enemyHealth = 9;
  tf::TemplateRef enemy;  // carries EnemyController
  tf::Ref<GameController> _gameController;
  int level = 0;

  static void Declare(tf::TypeBuilder<EnemyCreator>& t);

  void OnFirstFrame() override;

  void SetEnemyNumberHealth(int curLevel);
  // Starts the release for the squad's path of `pathLength` units lasting `duration` seconds.
  void StartClass(float pathLength, float duration);

  struct NumberHealth {
    int number, health;
  };
  static NumberHealth NumberHealthFor(int curLevel);
  // Speed of enemy i: a bonus drawn from [bonusMin, bonusMax] + the squad's speed + step × i.
  struct SpeedBand {
    float step, bonusMin, bonusMax;
  };
  static SpeedBand SpeedBandFor(int level);

  // Enemies created by this spawner so far.
  int Released() const { return released_; }

 private:
  tf::Routine CreateEnemy(int enemiesNumber, int enemyHealth_, float pathLength, float duration);
  int released_ = 0;
};

}  // namespace twofold
