// Engine core figures: step dispatch, routine resumes, steady-state allocations, cloning.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "bench/alloc_counter.h"
#include "platform/core/component.h"
#include "platform/core/world.h"

namespace tf {
namespace {

// OnFrame does a single increment, so the time measured per component is nearly all the cost of
// reaching the call.
struct Counter : Component {
  TF_COMPONENT(Counter, Component)
 public:
  int n = 0;
  void OnFrame() override { ++n; }
};

// Overrides no frame step; its declared fields and reference give a clone something to carry over.
struct Idle : Component {
  TF_COMPONENT(Idle, Component)
 public:
  float a = 1, b = 2;
  Ref<SceneObject> link;
  static void Declare(TypeBuilder<Idle>& t) {
    t.Field("a", &Idle::a);
    t.Field("b", &Idle::b);
    t.Field("link", &Idle::link);
  }
};

struct Waiter : Component {
  TF_COMPONENT(Waiter, Component)
 public:
  long resumes = 0;
  Routine Loop() {
    // With no exit the routine never finishes, so every started Waiter keeps waiting for another
    // frame throughout a run.
    while (true) {
      ++resumes;
      co_await WaitFrame();
    }
  }
};

constexpr float kDt = 1.0f / 60;

// A frame with no components at all: subtracted from the loaded frames below.
double EmptyFrameNs() {
  World w;
  // These 100 frames stay outside the clock, so first-frame work does not raise the average of the
  // 10,000 timed ones.
  for (int i = 0; i < 100; ++i) w.Frame(kDt);
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 10000; ++i) w.Frame(kDt);
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / 10000;
}

// Frames of `w` in the benchmark loop; the counter is the cost above an empty frame per item.
void TimeFramesPerItem(benchmark::State& state, World& w, int items, const char* counter) {
  // Runs the first frame after the items were created before any timing starts.
  w.Frame(kDt);
  // Measured before t0 and before the benchmark loop, so the baseline's own 10,100 frames count in
  // neither time.
  const double empty = EmptyFrameNs();
  const auto t0 = std::chrono::steady_clock::now();
  long frames = 0;
  for (auto _ : state) {
    w.Frame(kDt);
    ++frames;
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / frames;
  // With 10,000 items, a 50,000 ns frame and a 1,000 ns empty frame give 4.9 ns per item. The
  // items argument must match what the caller created, or the figure is scaled wrongly.
  state.counters[counter] = (ns - empty) / items;
}

void BM_StepDispatch10k(benchmark::State& state) {
  World w;
  for (int i = 0; i < 10000; ++i) w.AddComponent<Counter>(*w.CreateObject("c"));
  TimeFramesPerItem(state, w, 10000, "ns_per_step");
}
BENCHMARK(BM_StepDispatch10k);

void BM_RoutineResume10k(benchmark::State& state) {
  World w;
  for (int i = 0; i < 10000; ++i) {
    auto* c = w.AddComponent<Waiter>(*w.CreateObject("r"));
    c->StartRoutine(c->Loop());
  }
  TimeFramesPerItem(state, w, 10000, "ns_per_resume");
}
BENCHMARK(BM_RoutineResume10k);

void BM_SteadyStateAllocations(benchmark::State& state) {
  World w;
  for (int i = 0; i < 1000; ++i) {
    SceneObject* o = w.CreateObject("o");
    w.AddComponent<Counter>(*o);
    // Even indices also get a routine, so each frame mixes 1,000 steps with 500 waiting routines.
    if (i % 2 == 0) {
      auto* r = w.AddComponent<Waiter>(*o);
      r->StartRoutine(r->Loop());
    }
  }
  for (int i = 0; i < 10; ++i) w.Frame(kDt);
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = bench::AllocationCount();
    for (int i = 0; i < 1000; ++i) w.Frame(kDt);
    allocations += bench::AllocationCount() - before;
  }
  // One iteration is 1,000 frames, so dividing by iterations gives the figure per 1,000 frames: 6
  // allocations over 3 iterations report 2.
  state.counters["allocs_per_1000_frames"] = static_cast<double>(allocations) / state.iterations();
}
BENCHMARK(BM_SteadyStateAllocations)->Iterations(3)->Unit(benchmark::kMillisecond);

// 30 objects (a root, 5 limbs of 5 parts and 4 extras), 60 components with fields and a reference.
SceneObject* BuildTemplate(World& w) {
  SceneObject* root = w.MakeTemplate("enemy");
  std::vector<SceneObject*> all{root};
  for (int limb = 0; limb < 5; ++limb) {
    SceneObject* parent = root;
    // Reassigning parent hangs each part under the one before, so a limb is a chain five deep.
    // Root and limbs make 26 objects, leaving 4 extras to reach 30.
    for (int part = 0; part < 5; ++part) all.push_back(parent = w.CreateObject("part", parent));
  }
  while (all.size() < 30) all.push_back(w.CreateObject("extra", root));
  for (SceneObject* o : all) {
    // Every link, the root's own included, points inside the hierarchy being cloned.
    w.AddComponent<Idle>(*o)->link = root;
    w.AddComponent<Counter>(*o);
  }
  return root;
}

void BM_Clone30Objects60Components(benchmark::State& state) {
  World w;
  SceneObject* tmpl = BuildTemplate(w);
  for (int i = 0; i < 10; ++i) {  // warm the pools
    w.Destroy(w.Clone(*tmpl));
    w.Frame(kDt);
  }
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = bench::AllocationCount();
    SceneObject* c = w.Clone(*tmpl);
    // Counted before the clean-up below, so only the clone's own allocations are included.
    allocations += bench::AllocationCount() - before;
    state.PauseTiming();
    // Removing the clone and running a frame, both untimed, keeps clones from piling up across
    // iterations.
    w.Destroy(c);
    w.Frame(kDt);
    state.ResumeTiming();
  }
  state.counters["allocs_per_clone"] = static_cast<double>(allocations) / state.iterations();
}
BENCHMARK(BM_Clone30Objects60Components)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tf

BENCHMARK_MAIN();
