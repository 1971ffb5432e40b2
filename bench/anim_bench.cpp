// Animator update cost with 200 enemy-like animators, and heap allocations in a steady frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/anim/trigger_names.h"
#include "platform/core/world.h"

namespace {

constexpr int kAnimators = 200;
constexpr float kDt = 1.0f / 60;

struct CountingHook : tf::AnimatorStateHook {
  int enters = 0, exits = 0;
  void OnStateEnter(tf::SceneObject&) override { ++enters; }
  void OnStateExit(tf::SceneObject&) override { ++exits; }
};

// The defaults fit a transition that a trigger fires from one named state. Arguments are
// positional, so a caller that sets `any` has to spell out the exit time before it, as the -1 in
// the Scene constructor does.
tf::AnimatorTransition Transition(const char* from, const char* to, const char* trigger, float exitTime = -1,
                                  bool any = false) {
  tf::AnimatorTransition t;
  t.from = from;
  t.to = to;
  t.trigger = trigger;
  t.exitTime = exitTime;
  t.fromAnyState = any;
  return t;
}

// A scene of enemies: run loop, hit reaction with a hook, idle, victory; some are hit every frame.
struct Scene {
  tf::World world;
  tf::AnimatorSystem* system = nullptr;
  std::vector<tf::Animator*> animators;
  CountingHook hook;
  // Trigger names are turned into ids once per scene, which keeps the name lookup out of
  // FireTriggers and so out of the measured loops.
  int getHit = tf::TriggerNames::Id("getHit");
  int idle = tf::TriggerNames::Id("idle");
  int running = tf::TriggerNames::Id("running");
  int frame = 0;

  Scene() {
    system = &tf::InstallAnimators(world);
    for (int i = 0; i < kAnimators; ++i) {
      tf::SceneObject* o = world.CreateObject("enemy");
      auto* a = world.AddComponent<tf::Animator>(*o);
      a->states = {{"run", 0.6f, true, 1}, {"getHit", 0.4f, false, 1}, {"idle", 1.2f, true, 1},
                   {"enemyVictory", 2, true, 1}, {"death", 1, false, 1}};
      a->transitions = {Transition("", "death", "death", -1, true), Transition("", "enemyVictory", "enemyVictory", -1, true),
                        Transition("", "getHit", "getHit", -1, true), Transition("getHit", "run", "", 1),
                        Transition("run", "idle", "idle"), Transition("idle", "run", "running")};
      a->defaultState = "run";
      a->Rebuild();
      // The 200 animators share this one hook, so its counts are totals for the scene and not for
      // one enemy.
      a->AddStateHook("getHit", &hook);
      animators.push_back(a);
    }
  }

  // Game-side trigger traffic of one frame: a few hits, a few enemies held and released.
  void FireTriggers() {
    // The window of eight moves on by eight each frame and wraps at 200: frame 0 hits 0 to 7,
    // frame 24 hits 192 to 199, and frame 25 starts at 0 again. Each animator is therefore hit
    // once in 25 frames.
    for (int k = 0; k < 8; ++k) animators[static_cast<std::size_t>((frame * 8 + k) % kAnimators)]->SetTrigger(getHit);
    animators[static_cast<std::size_t>((frame * 3) % kAnimators)]->SetTrigger(idle);
    // Steps of five land only on the 40 indices divisible by five, while the steps of three above
    // reach all 200 in turn. An idle animator at another index gets back to run through getHit,
    // whose own transition leads there.
    animators[static_cast<std::size_t>((frame * 5) % kAnimators)]->SetTrigger(running);
    ++frame;
  }
};

void BM_AnimatorUpdate(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < 120; ++i) scene.world.Frame(kDt);  // warm up: every animator built and moving
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    scene.FireTriggers();
    // Calls the animator system directly instead of World::Frame, so the rest of a frame stays out
    // of the time. The trigger calls above are inside it.
    scene.system->Run(scene.world, tf::Phase::Animation);
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  state.SetItemsProcessed(state.iterations() * kAnimators);
  // An iteration updates all 200 animators, so 100,000 ns per iteration would show as 500 ns here.
  state.counters["ns_per_animator"] = ns / (static_cast<double>(state.iterations()) * kAnimators);
  // A plain total, not divided by anything, so it grows with the number of iterations.
  state.counters["hook_calls"] = static_cast<double>(scene.hook.enters + scene.hook.exits);
}
BENCHMARK(BM_AnimatorUpdate);

void BM_SteadyFrameAllocations(benchmark::State& state) {
  const std::size_t beforeSetup = tf::bench::AllocationCount();
  Scene scene;
  // Building the scene allocates: shows the counter is live, so a steady zero means something.
  state.counters["setup_allocs"] = static_cast<double>(tf::bench::AllocationCount() - beforeSetup);
  for (int i = 0; i < 120; ++i) {
    scene.FireTriggers();
    scene.world.Frame(kDt);
  }
  std::size_t allocations = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    // Fired before the counter is read, so only allocations made inside World::Frame are counted.
    scene.FireTriggers();
    const std::size_t before = tf::bench::AllocationCount();
    scene.world.Frame(kDt);
    allocations += tf::bench::AllocationCount() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  // The total stands beside the average because a rare allocation nearly vanishes in the latter: 3
  // in 10,000 frames is 0.0003 per frame, but still 3 here.
  state.counters["allocs_total"] = static_cast<double>(allocations);
}
BENCHMARK(BM_SteadyFrameAllocations);

}  // namespace

BENCHMARK_MAIN();
