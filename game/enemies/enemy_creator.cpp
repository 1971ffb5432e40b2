// Enemy count, health and speed by level, and the paced release.
#include "game/enemies/enemy_creator.h"

#include <algorithm>
#include <string>

#include "game/enemies/enemy_controller.h"
#include "game/flow/game_controller.h"
#include "game/flow/progress_keys.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/progress_store.h"

namespace twofold {

// Turns the saved level into a count, a base health and a speed band, then releases up to that
// many clones of one template at even intervals while the squad runs its path. OnFirstFrame has to
// come before StartClass, since the routine works from the count, health and level stored there.
// The same count goes to the game controller, whose EnemyDead counts it down to tell when the
// level is clear.
void EnemyCreator::Declare(tf::TypeBuilder<EnemyCreator>& t) {
  t.Field("enemyNumber", &EnemyCreator::enemyNumber);
  t.Field("enemyHealth", &EnemyCreator::enemyHealth);
  t.Field("enemy", &EnemyCreator::enemy).Required();
  t.Field("_gameController", &EnemyCreator::_gameController).Required();
  t.Field("level", &EnemyCreator::level);
}

// Level 1 gives 45 enemies of health 9, level 4 gives 70 of 17, level 11 gives 101 of 31. From
// level 12 health stays at 30 while the count keeps growing, saturating instead of overflowing.
EnemyCreator::NumberHealth EnemyCreator::NumberHealthFor(int L) {
  if (L <= 3) return {45, 3 * L + 6};
  if (L <= 6) return {70, L + 13};
  if (L <= 9) return {75, L + 13};
  if (L <= 11) return {L + 90, L + 20};
  return {tf::SaturatingAdd(L, 90), 30};
}

EnemyCreator::SpeedBand EnemyCreator::SpeedBandFor(int level) {
  // Breaks after levels 2, 5 and 10: not where the count and health bands break.
  if (level <= 2) return {0.004f, 0.4f, 1.1f};
  if (level <= 5) return {0.0045f, 0.5f, 1.3f};
  if (level <= 10) return {0.00475f, 0.6f, 1.4f};
  return {0.00485f, 0.6f, 2.0f};
}

void EnemyCreator::OnFirstFrame() {
  level = Progress(*this).Read(keys::kLevel);
  SetEnemyNumberHealth(level);
  // Every enemy of the level may be on the road at once.
  if (const tf::SceneObject* tmpl = enemy.Get()) GetWorld().ReserveClones(*tmpl, static_cast<std::size_t>(std::max(0, enemyNumber)), &Owner());
}

void EnemyCreator::SetEnemyNumberHealth(int curLevel) {
  const NumberHealth nh = NumberHealthFor(curLevel);
  enemyNumber = nh.number;
  enemyHealth = nh.health;
  if (GameController* gc = _gameController.Get()) gc->totalEnemyNumber = enemyNumber;
}

void EnemyCreator::StartClass(float pathLength, float duration) {
  StartRoutine(CreateEnemy(enemyNumber, enemyHealth, pathLength, duration));
}

tf::Routine EnemyCreator::CreateEnemy(int enemiesNumber, int enemyHealth_, float pathLength, float duration) {
  // The pace is spread over the path's duration less one second: a path that short leaves no time.
  if (!(duration > 1)) {
    tf::LogError("enemies", "EnemyCreator: the squad's path lasts " + std::to_string(duration) +
                                " s, more than 1 s is needed to release enemies, " + Owner().Path());
    co_return;
  }
  // A path of 90 units lasting 46 s gives 90 / 45 = 2 units per second; 45 enemies are then
  // released 1 s apart.
  const float stickmanSpeed = pathLength / (duration - 1);
  enemyNumber = enemiesNumber;
  int randomHealthAdd = 0;
  GameController* gc = _gameController.Get();
  if (gc) gc->StartStickmanGetTarget();
  tf::World& world = GetWorld();
  tf::Random& random = world.GetRandom();
  const SpeedBand band = SpeedBandFor(level);
  const float wait = (duration - 1) / static_cast<float>(enemyNumber);
  // Facing down the road, toward the squad.
  const tf::Quat turned = glm::angleAxis(glm::pi<float>(), tf::kUp);
  for (int i = 0; i < enemyNumber; ++i) {
    tf::SceneObject* tmpl = enemy.Get();
    EnemyController* ec = tmpl ? tmpl->GetComponent<EnemyController>() : nullptr;
    if (!ec) {
      tf::LogError("enemies", "EnemyCreator: the enemy template has no EnemyController, " + Owner().Path());
      co_return;
    }
    const float x = random.Range(-2.7f, 2.7f);
    const float y = tmpl->transform.Position().y;
    const float z = GetTransform().Position().z;
    // Speed and health are set on the template before Clone, so this round's values are in place
    // when the copy is made.
    ec->_moveSpeed = random.Range(band.bonusMin, band.bonusMax) + (stickmanSpeed + band.step * static_cast<float>(i));
    // Integer division: of 45 enemies, i = 16 is the first to get extra health, drawn between 4
    // and 9 on a base of 9.
    if (i > enemyNumber / 3) randomHealthAdd = random.Range(enemyHealth_ / 2, enemyHealth_);
    ec->health = enemyHealth_ + randomHealthAdd;
    gc = _gameController.Get();
    // Outside play the turn passes with no clone and no step of released_, but the loop keeps its
    // pace.
    if (gc && gc->isGaming) {
      world.Clone(*tmpl, tf::Vec3(x, y, z), turned, &Owner());
      ++released_;
    }
    co_await tf::WaitSeconds(wait);
  }
}

}  // namespace twofold
