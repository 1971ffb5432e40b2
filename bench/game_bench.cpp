// Game figures: a frame with N bullets in flight (half the player's, half the stickmen's; 200, 400
// and 800, for how the cost grows) over a populated stretch of road, a frame with a squad of 21 and 20 blocks, merges, and the heap
// allocations of those frames.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "game/flow/game_controller.h"
#include "game/register_game_types.h"
#include "game/shooting/shooter.h"
#include "platform/input/input.h"
#include "game/shooting/projectile.h"
#include "game/obstacles/hex_control.h"
#include "game/squad/stickman_controller.h"
#include "game/squad/stickman_group.h"
#include "platform/app/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/sphere_collider.h"

namespace twofold {
namespace {

constexpr float kDt = 1.0f / 60;

struct BulletScene {
  tf::Engine engine{[] {
    tf::EngineConfig c;
    c.assetRoot = "tests/fixtures/app";
    return c;
  }()};
  tf::SceneObject* playerBullet = nullptr;
  tf::SceneObject* squadBullet = nullptr;
  std::vector<tf::Ref<tf::SceneObject>> live;
  int perKind;

  explicit BulletScene(int bullets) : perKind(bullets / 2) {
    RegisterGameTypes();
    std::string error;
    engine.Init(error);
    tf::World& w = engine.GetWorld();
    // A road with kerbs, 40 obstacles and 110 enemies with a body and a head collider each.
    tf::SceneObject* road = w.CreateObject("road");
    road->transform.SetPosition({0, -0.5f, 100});
    w.AddComponent<tf::BoxCollider>(*road)->size = {6, 1, 200};
    tf::Random& r = w.GetRandom();
    for (int i = 0; i < 40; ++i) {
      tf::SceneObject* o = w.CreateObject("block");
      o->transform.SetPosition({r.Range(-2.5f, 2.5f), 0.5f, r.Range(10.0f, 190.0f)});
      w.AddComponent<tf::BoxCollider>(*o)->size = {1, 1, 1};
    }
    for (int i = 0; i < 110; ++i) {
      tf::SceneObject* e = w.CreateObject("enemy");
      e->SetTag("Enemy");
      e->transform.SetPosition({r.Range(-2.5f, 2.5f), 0, r.Range(20.0f, 190.0f)});
      w.AddComponent<tf::CapsuleCollider>(*e);
      tf::SceneObject* head = w.CreateObject("head", e);
      head->SetTag("headShot");
      head->transform.SetLocalPosition({0, 1.6f, 0});
      w.AddComponent<tf::SphereCollider>(*head)->radius = 0.2f;
    }
    playerBullet = w.MakeTemplate("playerBullet");
    w.AddComponent<Projectile>(*playerBullet)->velocity = 60;
    squadBullet = w.MakeTemplate("squadBullet");
    auto* p = w.AddComponent<Projectile>(*squadBullet);
    p->_stickmanBullet = true;
    p->velocity = 40;
    auto* trigger = w.AddComponent<tf::SphereCollider>(*squadBullet);
    trigger->radius = 0.05f;
    trigger->isTrigger = true;
    live.reserve(static_cast<std::size_t>(4 * perKind));
    for (int i = 0; i < 5; ++i) engine.Frame(kDt);
  }

  // Keeps perKind of each kind in flight, fired from the squad's end of the road.
  void Refill() {
    tf::World& w = engine.GetWorld();
    int player = 0, squad = 0;
    std::size_t kept = 0;
    for (auto& b : live) {
      if (tf::SceneObject* o = b.Get()) {
        (o->GetComponent<Projectile>()->_stickmanBullet ? squad : player) += 1;
        live[kept++] = b;
      }
    }
    live.resize(kept);
    tf::Random& r = w.GetRandom();
    auto fire = [&](tf::SceneObject& tmpl) {
      const tf::Vec3 from{r.Range(-2.0f, 2.0f), r.Range(0.5f, 1.5f), r.Range(0.0f, 5.0f)};
      const tf::Quat dir = tf::LookRotation({r.Range(-0.1f, 0.1f), 0, 1});
      live.emplace_back(w.Clone(tmpl, from, dir));
    };
    for (; player < perKind; ++player) fire(*playerBullet);
    for (; squad < perKind; ++squad) fire(*squadBullet);
  }
};

void BM_FrameWithBullets(benchmark::State& state) {
  BulletScene scene(static_cast<int>(state.range(0)));
  for (int i = 0; i < 1200; ++i) {  // reach the steady state: pools warm, bullets dying and refilled
    scene.Refill();
    scene.engine.Frame(kDt);
  }
  state.counters["allocs_per_frame"] = tf::bench::AllocationsPerRun(state, [&] {
    scene.Refill();  // the shots of this frame: clones of the bullet templates
    scene.engine.Frame(kDt);
  });
  // The frame per bullet: 800 bullets over 200 cost this ratio times 4.
  state.counters["us_per_bullet"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithBullets)->Arg(200)->Arg(400)->Arg(800)->ArgName("bullets")->Unit(benchmark::kMicrosecond);

// An engine over the game's own assets, progress kept in memory.
std::unique_ptr<tf::Engine> GameEngine() {
  RegisterGameTypes();
  tf::EngineConfig c;
  c.assetRoot = "assets";
  auto engine = std::make_unique<tf::Engine>(c);
  std::string error;
  engine->Init(error);
  return engine;
}

// The same with the main scene loaded and its first frame run.
std::unique_ptr<tf::Engine> InMainScene() {
  auto engine = GameEngine();
  engine->GetWorld().LoadSceneNow("MainScene");
  engine->Frame(kDt);
  return engine;
}

// The real main scene while the player holds the fire: shots, bullets, impacts on the targets.
void BM_MainSceneWhileFiring(benchmark::State& state) {
  auto enginePtr = InMainScene();
  tf::Engine& engine = *enginePtr;
  GameController::instance->StartGame();
  engine.GetInput().PointerButton(true, 540, 1340);
  for (int i = 0; i < 600; ++i) engine.Frame(kDt);  // warm: pools filled by the first shots and impacts
  state.counters["allocs_per_frame"] = tf::bench::AllocationsPerRun(state, [&] {
    engine.Frame(kDt);
  });
  state.counters["shots"] = GameController::instance->weapon->ShotsFired();
}
BENCHMARK(BM_MainSceneWhileFiring)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The real main scene with a squad of 21 (the leader and ten members a side, turning toward an aim)
// and 20 hex blocks on the road, while nothing is shot: the squad's and the blocks' own cost.
void BM_FrameWithSquadOf21And20Blocks(benchmark::State& state) {
  auto enginePtr = InMainScene();
  tf::Engine& engine = *enginePtr;
  tf::World& w = engine.GetWorld();
  tf::SceneObject* group = GameController::instance->curStickmanGroup.Get();
  auto* squad = group->GetComponent<StickmanGroup>();
  for (int k = 1; k <= 10; ++k)
    for (int side : {-1, 1}) {
      tf::SceneObject* m = w.Clone(*squad->_stickman2048[static_cast<std::size_t>(k % 11)].Get(), group);
      m->transform.SetLocalPosition({0.5f * static_cast<float>(side * k), 0, 0});
    }
  std::vector<HexControl*> hexes;
  GameController::instance->_obstacles->GetComponentsInChildren<HexControl>(hexes);
  tf::SceneObject* layout = hexes.front()->Owner().Parent();
  for (std::size_t i = hexes.size(); i < 20; ++i) {
    tf::SceneObject* b = w.Clone(hexes.front()->Owner(), layout);
    b->transform.SetLocalPosition({i % 2 ? 1.6f : -1.6f, 0, 20.0f + 4.0f * static_cast<float>(i)});
  }
  for (std::size_t i = 0; i < group->ChildCount(); ++i)
    if (auto* unit = group->Child(i)->GetComponent<StickmanController>()) unit->lookRot = tf::QuatFromEuler({0, 20, 0});
  for (int i = 0; i < 60; ++i) engine.Frame(kDt);
  state.counters["allocs_per_frame"] = tf::bench::AllocationsPerRun(state, [&] {
    engine.Frame(kDt);
  });
  hexes.clear();
  GameController::instance->_obstacles->GetComponentsInChildren<HexControl>(hexes);
  state.counters["blocks"] = static_cast<double>(hexes.size());
  state.counters["members"] = static_cast<double>(group->ChildCount());
}
BENCHMARK(BM_FrameWithSquadOf21And20Blocks)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// One merge of two 2s beside the leader, from the test to the new 4, over and over: the heap
// allocations of the frames a merge spans (its clone's objects and components come from pools).
void BM_MergeFrames(benchmark::State& state) {
  auto enginePtr = InMainScene();
  tf::Engine& engine = *enginePtr;
  tf::World& w = engine.GetWorld();
  tf::SceneObject* group = GameController::instance->curStickmanGroup.Get();
  auto* squad = group->GetComponent<StickmanGroup>();
  tf::SceneObject* two = squad->_stickman2048[0].Get();
  auto mergeOnce = [&] {
    // The centre: a fresh 2; the runner: a 2 beside it. The merge leaves one 4 behind, which goes.
    for (std::size_t i = 0; i < group->ChildCount(); ++i) w.Destroy(group->Child(i));
    engine.Frame(kDt);
    w.Clone(*two, group);
    tf::SceneObject* runner = w.Clone(*two, group);
    runner->transform.SetLocalPosition({0.5f, 0, 0});
    squad->isMerging = true;
    squad->MergeControl(runner, true, 0.5f);
    for (int f = 0; f < 22; ++f) engine.Frame(kDt);
  };
  for (int i = 0; i < 20; ++i) mergeOnce();  // warm the pools
  state.counters["allocs_per_merge"] = tf::bench::AllocationsPerRun(state, [&] {
    mergeOnce();
  });
}
BENCHMARK(BM_MergeFrames)->Unit(benchmark::kMicrosecond)->Iterations(200);

// The main scene from its files to its first frame, in an engine already set up.
void BM_LoadMainSceneToFirstFrame(benchmark::State& state) {
  auto enginePtr = GameEngine();
  tf::Engine& engine = *enginePtr;
  for (auto _ : state) {
    engine.GetWorld().LoadSceneNow("MainScene");
    engine.Frame(kDt);
  }
}
BENCHMARK(BM_LoadMainSceneToFirstFrame)->Unit(benchmark::kMillisecond);

// Between two levels: the reload requested in a frame, done at its end, up to the next frame.
void BM_ReloadBetweenLevels(benchmark::State& state) {
  auto enginePtr = GameEngine();
  tf::Engine& engine = *enginePtr;
  engine.GetWorld().LoadSceneNow("MainScene");
  for (int i = 0; i < 30; ++i) engine.Frame(kDt);
  for (auto _ : state) {
    engine.GetWorld().RequestSceneLoad("MainScene");
    engine.Frame(kDt);
    engine.Frame(kDt);
  }
}
BENCHMARK(BM_ReloadBetweenLevels)->Unit(benchmark::kMillisecond);

// Start-up work before a scene, once the process has made its font atlas and sounds (the first
// engine of a process also synthesises the sounds, about 17 ms, and rasterises the font).
void BM_EngineInit(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GameEngine());
}
BENCHMARK(BM_EngineInit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace twofold

BENCHMARK_MAIN();
