// Tween system cost per active tween per frame, and heap allocations in a steady state of tweens.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_counter.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/tween/path_animation.h"
#include "platform/tween/tween_module.h"
#include "platform/tween/tween_system.h"

namespace {

using namespace tf;

constexpr float kDt = 1.0f / 60;

enum class Mix { LocalPosition, Typical, Rotation, Shake };

// Every curve of the family in turn, or only those the game's tweens use.
enum class Eases { All, Game };
constexpr Ease kGameEases[] = {kDefaultEase, Ease::Linear, Ease::OutBack, Ease::InOutBack, Ease::OutQuart};

// `count` objects, each with one endless tween, so the set stays the same frame after frame.
void Populate(World& world, TweenSystem& tweens, int count, Mix mix, Eases eases = Eases::All) {
  for (int i = 0; i < count; ++i) {
    SceneObject& o = *world.CreateObject("o");
    o.transform.SetLocalPosition(Vec3(static_cast<float>(i % 100), 0, static_cast<float>(i / 100)));
    const Ease ease = eases == Eases::All ? static_cast<Ease>(i % EnumNames<Ease>::names.size()) : kGameEases[i % 5];
    const float duration = 0.5f + static_cast<float>(i % 7) * 0.1f;
    TweenHandle h;
    switch (mix) {
      case Mix::LocalPosition: h = tweens.MoveLocal(o, Vec3(1, 2, 3), duration); break;
      case Mix::Typical:
        // What the game runs most: positions, single axes, scales and values through setters.
        switch (i % 4) {
          case 0: h = tweens.MoveLocal(o, Vec3(1, 2, 3), duration); break;
          case 1: h = tweens.MoveLocalX(o, 360, duration); break;
          case 2: h = tweens.Scale(o, 1.15f, duration); break;
          default: h = tweens.Float(&o, 1, 0, duration, [](float a) { benchmark::DoNotOptimize(a); }); break;
        }
        break;
      case Mix::Rotation: h = tweens.RotateLocal(o, Vec3(0, 90, 20), duration); break;
      case Mix::Shake: h = tweens.ShakeScale(o, duration, Vec3(0.1f)); break;
    }
    h.SetEase(ease).SetLoops(kEndlessLoops, LoopType::Yoyo);
  }
}

void TweenAdvance(benchmark::State& state, Mix mix, Eases eases = Eases::All) {
  const int n = static_cast<int>(state.range(0));
  World world;
  TweenSystem& tweens = InstallTweens(world);
  Populate(world, tweens, n, mix, eases);
  for (int i = 0; i < 10; ++i) tweens.Advance(kDt);
  for (auto _ : state) tweens.Advance(kDt);
  state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
  state.counters["per_tween"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TweenAdvance_LocalPosition(benchmark::State& s) { TweenAdvance(s, Mix::LocalPosition); }
void BM_TweenAdvance_Typical(benchmark::State& s) { TweenAdvance(s, Mix::Typical); }
void BM_TweenAdvance_TypicalGameEases(benchmark::State& s) { TweenAdvance(s, Mix::Typical, Eases::Game); }
void BM_TweenAdvance_Rotation(benchmark::State& s) { TweenAdvance(s, Mix::Rotation); }
void BM_TweenAdvance_Shake(benchmark::State& s) { TweenAdvance(s, Mix::Shake); }
BENCHMARK(BM_TweenAdvance_LocalPosition)->Arg(5000);
BENCHMARK(BM_TweenAdvance_Typical)->Arg(5000);
BENCHMARK(BM_TweenAdvance_TypicalGameEases)->Arg(5000);
BENCHMARK(BM_TweenAdvance_Rotation)->Arg(5000);
BENCHMARK(BM_TweenAdvance_Shake)->Arg(5000);

// The whole frame with the game's mix of tweens, for the world's own share next to the tweens'.
void BM_WorldFrame_TypicalGameEases(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world;
  TweenSystem& tweens = InstallTweens(world);
  Populate(world, tweens, n, Mix::Typical, Eases::Game);
  for (int i = 0; i < 10; ++i) world.Frame(kDt);
  for (auto _ : state) world.Frame(kDt);
  state.counters["per_tween"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorldFrame_TypicalGameEases)->Arg(5000);

// Running tweens plus churn: short punches that re-arm themselves from their completion callbacks
// (as block hits do), a path animation and an authored-style endless tween. Counts heap
// allocations over 1,000 frames after a warm-up that lets the pool reach its size.
void BM_SteadyStateAllocations(benchmark::State& state) {
  World world;
  TweenSystem& tweens = InstallTweens(world);
  Populate(world, tweens, 5000, Mix::Typical);
  struct Rearm {
    TweenSystem* tweens;
    SceneObject* object;
    void operator()() const { tweens->Scale(*object, 1.15f, 0.075f).OnComplete(*this); }
  };
  for (int i = 0; i < 200; ++i) {
    SceneObject& block = *world.CreateObject("block");
    tweens.Scale(block, 1.15f, 0.075f + static_cast<float>(i % 5) * 0.01f).OnComplete(Rearm{&tweens, &block});
  }
  SceneObject& group = *world.CreateObject("group");
  world.BeginLoad();
  auto* path = world.AddComponent<PathAnimation>(group);
  path->waypoints = {{0, 0, 50}, {5, 0, 100}, {0, 0, 150}, {-5, 0, 200}, {0, 0, 300}};
  path->duration = 1000;
  path->faceAlongPath = true;
  world.EndLoad();
  for (int i = 0; i < 120; ++i) world.Frame(kDt);
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = tf::bench::AllocationCount();
    for (int i = 0; i < 1000; ++i) world.Frame(kDt);
    allocations += tf::bench::AllocationCount() - before;
  }
  state.counters["allocs_per_1000_frames"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
}
BENCHMARK(BM_SteadyStateAllocations)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
