// Particle figures: 20 effects of 100 live particles each, simulated and listed for drawing.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "platform/core/world.h"
#include "platform/fx/particle_effect.h"
#include "platform/fx/particle_system.h"

namespace tf {
namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kEffects = 20;
constexpr int kParticles = 100;

// Every effect keeps a full pool: particles die and are replaced every frame.
void Populate(World& w, SimulationSpace space) {
  for (int i = 0; i < kEffects; ++i) {
    SceneObject* o = w.CreateObject("effect");
    o->transform.SetPosition({static_cast<float>(i), 0, 0});
    auto* e = w.AddComponent<ParticleEffect>(*o);
    e->maxParticles = kParticles;
    // The burst is as large as the pool, so an effect can start full instead of filling up
    // gradually.
    e->burstCount = kParticles;
    // A full pool of 100 with the shortest life, 0.5, needs 100 / 0.5 = 200 new particles per unit
    // of time, which is this rate. Longer lives need fewer.
    e->rate = 2 * kParticles;
    e->looping = true;
    e->lifetime = {0.5f, 1.0f};
    e->shape = EmitShape::Sphere;
    e->gravity = 1;
    e->drag = 0.5f;
    e->sizeOverLife = {1, 0};
    e->palette = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    e->space = space;
    e->Play();
  }
}

void BM_Particles20x100(benchmark::State& state) {
  World w;
  ParticleSystem& system = InstallParticles(w);
  Populate(w, state.range(0) ? SimulationSpace::Local : SimulationSpace::World);
  for (int i = 0; i < 120; ++i) w.Frame(kDt);  // warm up to the steady state
  // Read once after the warm-up. The difference below spans the whole loop and is then divided by
  // the frames.
  const std::size_t allocations = bench::AllocationCount();
  long frames = 0;
  for (auto _ : state) {
    w.Frame(kDt);
    // Keeps the draw list in use as far as the compiler can tell, and makes fetching it part of
    // the timed work.
    benchmark::DoNotOptimize(system.DrawList().quads.data());
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - allocations) / static_cast<double>(frames);
  // Taken from the last frame's list; compare it with 20 * 100 = 2,000, the particles of full
  // pools.
  state.counters["particles"] = static_cast<double>(system.DrawList().quads.size());
  state.SetLabel(state.range(0) ? "local space" : "world space");
}
BENCHMARK(BM_Particles20x100)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tf

BENCHMARK_MAIN();
