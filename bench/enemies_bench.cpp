// Enemy figures on the real main scene at level 20: a frame with N enemies alive on the road
// (25, 110, 400), each running, probing and being hit, 200 player bullets in flight and enemies
// released and killed as the frames go; the cost per enemy per frame (the whole frame over the
// enemies) and the heap allocations per frame. The peak frame of level 20: 110 enemies, a squad of
// 21 aiming and firing its own guns, 200 bullets in flight in all.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_creator.h"
#include "game/flow/game_controller.h"
#include "game/register_game_types.h"
#include "game/shooting/projectile.h"
#include "game/squad/stickman_controller.h"
#include "game/squad/stickman_group.h"
#include "platform/app/engine.h"
#include "platform/core/world.h"
#include "platform/store/progress_store.h"

namespace twofold {
namespace {

constexpr float kDt = 1.0f / 60;

struct EnemyRoad {
  std::unique_ptr<tf::Engine> engine;
  tf::SceneObject* spawner = nullptr;
  tf::SceneObject* enemy = nullptr;
  tf::SceneObject* squadBullet = nullptr;
  std::vector<tf::Ref<tf::SceneObject>> bullets;
  int count;
  int frame = 0;

  explicit EnemyRoad(int n) : count(n) {
    RegisterGameTypes();
    tf::EngineConfig c;
    c.assetRoot = "assets";
    engine = std::make_unique<tf::Engine>(c);
    std::string error;
    engine->Init(error);
    engine->Store().Write("level", 20);
    engine->GetWorld().LoadSceneNow("MainScene");
    engine->Frame(kDt);
    spawner = engine->GetWorld().FindWithTag("enemyCreator");
    enemy = spawner->GetComponent<EnemyCreator>()->enemy.Get();
    squadBullet = GameController::instance->CurrentGun.Bullet.Get();
    GameController::instance->isGaming = true;
    bullets.reserve(400);
  }

  // This road makes more clones than the level plans for (enemies replaced as fast as they die,
  // the dying kept 2 s, 200 bullets kept in flight): it sets their room aside as a level does for
  // its own, for twice the most enemies the warm-up saw on the road and twice the bullets.
  void ReserveForTheRoad(std::size_t mostOnRoad) {
    tf::World& w = engine->GetWorld();
    w.ReserveClones(*enemy, 2 * mostOnRoad, spawner);
    w.ReserveClones(*squadBullet, 400);
    if (const tf::SceneObject* impact = squadBullet->GetComponent<Projectile>()->impactEffect.Get())
      w.ReserveClones(*impact, 400);
  }

  // Keeps `count` enemies on the road: the dead are replaced by fresh clones far down the road;
  // player bullets make up the 200 in flight with the `others` (the squad's) already flying.
  void Refill(std::size_t others = 0) {
    tf::World& w = engine->GetWorld();
    tf::Random& r = w.GetRandom();
    int alive = 0;
    for (std::size_t i = 0; i < spawner->ChildCount(); ++i)
      alive += spawner->Child(i)->GetComponent<EnemyController>()->isAlive;
    auto* e = enemy->GetComponent<EnemyController>();
    e->health = 30;
    e->_moveSpeed = 4;
    for (; alive < count; ++alive)
      w.Clone(*enemy, {r.Range(-2.7f, 2.7f), 0, r.Range(60.0f, 170.0f)}, glm::angleAxis(glm::pi<float>(), tf::kUp),
              spawner);
    // A few hits a frame, from the gun and from the squad, and now and then a head shot.
    for (std::size_t i = 0; i < spawner->ChildCount() && i < 6; ++i) {
      auto* target = spawner->Child((static_cast<std::size_t>(frame) * 7 + i * 13) % spawner->ChildCount())
                         ->GetComponent<EnemyController>();
      if (!target->isAlive || !target->Started()) continue;
      if (i == 0 && frame % 10 == 0)
        target->GetHeadShot();
      else
        target->GetHit(2, i % 2 == 0);
    }
    // 200 bullets in flight from the squad's end of the road.
    std::size_t kept = 0;
    for (auto& b : bullets)
      if (b.Get()) bullets[kept++] = b;
    bullets.resize(kept);
    while (bullets.size() + others < 200)
      bullets.emplace_back(w.Clone(*squadBullet, {r.Range(-2.0f, 2.0f), 1, r.Range(0.0f, 5.0f)},
                                   tf::LookRotation({r.Range(-0.05f, 0.05f), 0, 1})));
    ++frame;
  }
};

void BM_EnemiesOnTheRoad(benchmark::State& state) {
  EnemyRoad road(static_cast<int>(state.range(0)));
  // The squad never comes: the enemies run, probe and take hits, and the level stays on.
  GameController::instance->_stickman = nullptr;
  std::size_t onRoad = 0;  // the living and the dying
  for (int i = 0; i < 900; ++i) {  // warm: pools filled by clones, deaths and removals
    road.Refill();
    road.engine->Frame(kDt);
    onRoad = std::max(onRoad, road.spawner->ChildCount());
  }
  road.ReserveForTheRoad(onRoad);
  const auto start = std::chrono::steady_clock::now();
  state.counters["allocs_per_frame"] = tf::bench::AllocationsPerRun(state, [&] {
    road.Refill();
    road.engine->Frame(kDt);
    onRoad = std::max(onRoad, road.spawner->ChildCount());
  });
  state.counters["most_on_road"] = static_cast<double>(onRoad);
  state.counters["enemies"] = static_cast<double>(road.count);
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  state.counters["us_per_enemy_frame"] = us / static_cast<double>(state.iterations()) / road.count;
}
BENCHMARK(BM_EnemiesOnTheRoad)->Arg(25)->Arg(110)->Arg(400)->Unit(benchmark::kMicrosecond);

// The squad's bullets flying now.
std::size_t SquadBulletsInFlight(tf::World& w) {
  std::size_t n = 0;
  for (const tf::SceneObject* o : w.Roots())
    if (const auto* p = o->GetComponent<Projectile>(); p && p->_stickmanBullet) ++n;
  return n;
}

void BM_PeakFrameLevel20(benchmark::State& state) {
  EnemyRoad road(110);
  tf::World& w = road.engine->GetWorld();
  GameController& gc = *GameController::instance;
  tf::SceneObject* group = gc.curStickmanGroup.Get();
  auto* squad = group->GetComponent<StickmanGroup>();
  // The leader and ten members a side, numbers mixed, each on its slot.
  for (int k = 1; k <= 20; ++k) {
    tf::SceneObject* t = squad->_stickman2048[static_cast<std::size_t>(k % 6)].Get();
    const float x = StickmanController::kSlotWidth * static_cast<float>((k + 1) / 2) * (k % 2 ? 1.0f : -1.0f);
    t->transform.SetLocalPosition({x, 0, 0});
    w.Clone(*t, group);
  }
  road.engine->Frame(kDt);
  for (std::size_t i = 0; i < group->ChildCount(); ++i)
    group->Child(i)->GetComponent<StickmanController>()->StartTargetLookEnemy(false);
  // The enemies run at the squad but never reach it: the leader is out of their sight.
  gc._stickman = nullptr;
  std::size_t onRoad = 0;
  for (int i = 0; i < 900; ++i) {  // warm: pools filled by clones, deaths and removals
    road.Refill(SquadBulletsInFlight(w));
    road.engine->Frame(kDt);
    onRoad = std::max(onRoad, road.spawner->ChildCount());
  }
  road.ReserveForTheRoad(onRoad);
  std::size_t squadBullets = 0;
  state.counters["allocs_per_frame"] = tf::bench::AllocationsPerRun(state, [&] {
    const std::size_t flying = SquadBulletsInFlight(w);
    road.Refill(flying);
    road.engine->Frame(kDt);
    squadBullets += flying;
  });
  state.counters["squad"] = static_cast<double>(group->ChildCount());
  state.counters["squad_bullets"] = static_cast<double>(squadBullets) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PeakFrameLevel20)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
}  // namespace twofold

BENCHMARK_MAIN();
