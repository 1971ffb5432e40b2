// The level-play record: a play begins with a main scene load and ends with the next scene load.
#include "tools/autoplay/play_recorder.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_creator.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "game/flow/progress_keys.h"
#include "game/squad/stickman_controller.h"
#include "platform/app/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/store/progress_store.h"

namespace twofold {
namespace {

// The layout the level plays: the active child of the level manager's layouts, numbered from 1.
int ActiveLayout(const tf::World& world) {
  for (tf::SceneObject* root : world.Roots()) {
    const auto* manager = root->GetComponentInChildren<LevelManager>();
    const tf::SceneObject* layouts = manager ? manager->obstaclesLevel.Get() : nullptr;
    if (!layouts) continue;
    for (std::size_t i = 0; i < layouts->ChildCount(); ++i)
      if (layouts->Child(i)->ActiveSelf()) return static_cast<int>(i) + 1;
  }
  return 0;
}

// What ended a lost play: an enemy standing at the squad when it ended, otherwise the squad ran
// into something that destroyed it.
const char* LostTo(const GameController& gc) {
  constexpr float kAtTheSquad = 3;  // enemies stop about this near the members they reach
  const tf::SceneObject* squad = gc.curStickmanGroup.Get();
  const tf::SceneObject* enemies = gc._enemyCreator.Get() ? &gc._enemyCreator->Owner() : nullptr;
  if (!squad || !enemies) return "unknown";
  const tf::Vec3 at = squad->transform.Position();
  for (std::size_t i = 0; i < enemies->ChildCount(); ++i) {
    const tf::SceneObject* e = enemies->Child(i);
    const auto* enemy = e->ActiveInHierarchy() ? e->GetComponent<EnemyController>() : nullptr;
    const tf::Vec3 d = e->transform.Position() - at;
    if (enemy && enemy->isAlive && std::hypot(d.x, d.z) <= kAtTheSquad) return "enemy reached the squad";
  }
  return "squad destroyed";
}

}  // namespace

void PlayRecorder::Begin(tf::Engine& engine) {
  tf::World& world = engine.GetWorld();
  play_ = Play{};
  play_.inMainScene = GameController::instance != nullptr;
  play_.level = engine.Store().Read(keys::kLevel);
  play_.layout = play_.inMainScene ? ActiveLayout(world) : 0;
  play_.lastCoins = engine.Store().Read(keys::kCoin);
}

void PlayRecorder::Watch(tf::Engine& engine) {
  ++play_.framesWatched;
  const double now = engine.GetWorld().GetTime().time;
  // Every coin that comes in counts, whatever pays it; spending does not take it back.
  const int coins = engine.Store().Read(keys::kCoin);
  if (coins > play_.lastCoins) play_.coinsEarned = tf::SaturatingAdd(play_.coinsEarned, std::int64_t{coins} - play_.lastCoins);
  play_.lastCoins = coins;
  const GameController* gc = GameController::instance;
  if (!gc || play_.endedAt >= 0) return;
  if (play_.enemiesAtStart < 0) play_.enemiesAtStart = gc->totalEnemyNumber;
  play_.enemiesKilled = std::max(0, play_.enemiesAtStart - gc->totalEnemyNumber);
  if (gc->isGaming && play_.startedAt < 0) play_.startedAt = now;
  if (const tf::SceneObject* squad = gc->curStickmanGroup.Get()) {
    for (std::size_t i = 0; i < squad->ChildCount(); ++i) {
      const tf::SceneObject* member = squad->Child(i);
      const auto* unit = member->ActiveInHierarchy() ? member->GetComponent<StickmanController>() : nullptr;
      if (unit) play_.largest = std::max(play_.largest, unit->_headNumber);
    }
  }
  if (gc->LevelEnded()) {
    play_.endedAt = now;
    play_.outcome = engine.Outcome();
    if (std::string_view(play_.outcome) == "lost") play_.lostTo = LostTo(*gc);
  }
}

tf::Json PlayRecorder::Line(double now) const {
  const double end = play_.endedAt >= 0 ? play_.endedAt : now;
  const double seconds = play_.startedAt >= 0 ? end - play_.startedAt : 0.0;
  tf::Json line{{"level", play_.level},
                {"layout", play_.layout},
                {"outcome", play_.outcome},
                {"seconds", std::round(seconds * 100) / 100},
                {"coinsEarned", play_.coinsEarned},
                {"enemiesKilled", play_.enemiesKilled},
                {"largestNumber", play_.largest}};
  if (*play_.lostTo) line["lostTo"] = play_.lostTo;
  return line;
}

void PlayRecorder::SceneStarted(tf::Engine& engine) { Begin(engine); }

bool PlayRecorder::AfterFrame(tf::Engine& engine, tf::Json& ended) {
  tf::World& world = engine.GetWorld();
  if (play_.over || !play_.inMainScene) return false;
  if (world.SceneLoadRequested()) {
    // The scene is replaced at the end of this frame: its play is over.
    ended = Line(world.GetTime().time);
    play_.over = true;
    return true;
  }
  Watch(engine);
  return false;
}

bool PlayRecorder::Unfinished(tf::Engine& engine, tf::Json& play) {
  // A scene loaded by the last frame has not been played.
  if (play_.over || !play_.inMainScene || play_.framesWatched == 0) return false;
  play = Line(engine.GetWorld().GetTime().time);
  return true;
}

}  // namespace twofold
