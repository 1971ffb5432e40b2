// Physics query and step cost on a level-like scene of 500 colliders, each against a full scan of
// every collider in the same run, plus heap allocations in a steady step; and the step on a scene
// of a real level's size (about 60 colliders).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/physics_level.h"

namespace {

using tf::Vec3;
using namespace tf::bench;

Level& TheLevel() {
  static Level level(kBigLevel);
  return level;
}

void BM_Raycast500(benchmark::State& state) {
  Level& l = TheLevel();
  static Rays rays(l);
  l.physics->SetBruteForce(state.range(0) == 1);
  const tf::LayerMask mask{~(1u << tf::Layers::kIgnoreRaycast)};
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    tf::RaycastHit hit;
    hits += l.physics->Raycast(rays.origins[i], rays.dirs[i], 500, mask, hit);
    benchmark::DoNotOptimize(hit);
    i = (i + 1) & 1023;
  }
  l.physics->SetBruteForce(false);
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast500)->Arg(0)->Arg(1)->ArgName("bruteforce");

// The enemies' probes: radius 0.6 above each enemy against obstacles, kill zones and the squad.
void BM_CheckSphere(benchmark::State& state) {
  Level& l = TheLevel();
  l.physics->SetBruteForce(state.range(0) == 1);
  const tf::LayerMask masks[3] = {{1u << kObstacle}, {1u << kKillZone}, {1u << kStickman}};
  std::size_t i = 0;
  int any = 0;
  for (auto _ : state) {
    any += l.physics->CheckSphere(l.enemyProbes[i % l.enemyProbes.size()], 0.6f, masks[i % 3]);
    ++i;
  }
  l.physics->SetBruteForce(false);
  benchmark::DoNotOptimize(any);
}
BENCHMARK(BM_CheckSphere)->Arg(0)->Arg(1)->ArgName("bruteforce");

void BM_OverlapSphere(benchmark::State& state) {
  Level& l = TheLevel();
  l.physics->SetBruteForce(state.range(0) == 1);
  tf::Collider* out[8];
  std::size_t i = 0;
  int found = 0;
  for (auto _ : state) {
    found += l.physics->OverlapSphere(l.enemyProbes[i % l.enemyProbes.size()], 0.6f, tf::LayerMask::All(), out);
    ++i;
  }
  l.physics->SetBruteForce(false);
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_OverlapSphere)->Arg(0)->Arg(1)->ArgName("bruteforce");

// Moving the level's colliders and one physics step with trigger detection (bullets against
// enemies).
void StepLevel(benchmark::State& state, Level& l) {
  l.physics->SetBruteForce(state.range(0) == 1);
  for (int i = 0; i < 20; ++i) l.Step();  // warm: pair lists and tree nodes at their working size
  const std::size_t before = tf::bench::AllocationCount();
  for (auto _ : state) l.Step();
  const std::size_t allocations = tf::bench::AllocationCount() - before;
  l.physics->SetBruteForce(false);
  state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["colliders"] = l.ColliderCount();
  state.counters["touching_pairs"] = static_cast<double>(l.physics->TouchingTriggerPairs());
}

// 200 of 500 colliders moving.
void BM_Step(benchmark::State& state) { StepLevel(state, TheLevel()); }
BENCHMARK(BM_Step)->Arg(0)->Arg(1)->ArgName("bruteforce")->Unit(benchmark::kMicrosecond);

// The same with the ten grinders open: their kill zones are still triggers, so every walking
// enemy also looks for triggers it entered.
void BM_StepZonesOpen(benchmark::State& state) {
  Level& l = TheLevel();
  for (tf::Collider* z : l.killZones) z->SetEnabled(true);
  StepLevel(state, l);
  for (tf::Collider* z : l.killZones) z->SetEnabled(false);
  l.physics->Step(kStep);
}
BENCHMARK(BM_StepZonesOpen)->Arg(0)->Arg(1)->ArgName("bruteforce")->Unit(benchmark::kMicrosecond);

// A scene of a played level's size, its grinder open.
void BM_StepPlayedLevel(benchmark::State& state) {
  static Level level(kPlayedLevel);
  StepLevel(state, level);
}
BENCHMARK(BM_StepPlayedLevel)->Arg(0)->Arg(1)->ArgName("bruteforce")->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's best repetition (the machine is shared), or the median where only the
// aggregates are reported, so the summary can put tree and scan side by side.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> best, median;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const double scale = r.time_unit == benchmark::kMicrosecond ? 1e3 : r.time_unit == benchmark::kMillisecond ? 1e6 : 1;
      const double t = r.GetAdjustedRealTime() * scale;
      const std::string key = r.run_name.function_name + "/" + r.run_name.args;
      if (r.run_type == Run::RT_Iteration) {
        auto [it, fresh] = best.emplace(key, t);
        if (!fresh) it->second = std::min(it->second, t);
      } else if (r.aggregate_name == "median") {
        median[key] = t;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  bool Has(const std::string& key) const { return best.count(key) || median.count(key); }
  double Ns(const std::string& key) const { return best.count(key) ? best.at(key) : median.at(key); }
};

}  // namespace

int main(int argc, char** argv) {
  // Three repetitions unless the command line asks for another number.
  std::vector<char*> args(argv, argv + argc);
  bool repetitionsGiven = false;
  for (int i = 1; i < argc; ++i) repetitionsGiven |= std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
  char threeRepetitions[] = "--benchmark_repetitions=3";
  if (!repetitionsGiven) args.insert(args.begin() + 1, threeRepetitions);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  SummaryReporter reporter;
  std::printf("nproc: %ld, colliders: %d\n", sysconf(_SC_NPROCESSORS_ONLN), TheLevel().ColliderCount());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  struct Line {
    const char* what;
    const char* name;
    double budgetNs;
  } lines[] = {
      // The goals: rays within 100 ns, the rest ten times faster than a mature engine's collision
      // world on the same scene (bench/physics_peer measures both).
      {"500-unit ray", "BM_Raycast500", 100},
      {"radius-0.6 sphere check", "BM_CheckSphere", 20},
      {"radius-0.6 sphere overlap", "BM_OverlapSphere", 75},
      {"step, 200 moving", "BM_Step", 8000},
      {"step, kill zones open", "BM_StepZonesOpen", 8000},
      {"step, played level's size", "BM_StepPlayedLevel", 1200},
  };
  std::printf("\n%-26s %12s %12s %8s %10s   (best of the repetitions, or their median)\n", "summary", "tree ns",
              "scan ns", "ratio", "budget ns");
  for (const Line& l : lines) {
    const std::string tree = std::string(l.name) + "/bruteforce:0", scan = std::string(l.name) + "/bruteforce:1";
    if (!reporter.Has(tree) || !reporter.Has(scan)) continue;
    const double t = reporter.Ns(tree), s = reporter.Ns(scan);
    std::printf("%-26s %12.1f %12.1f %7.1fx %10.0f %s\n", l.what, t, s, s / t, l.budgetNs, t <= l.budgetNs ? "ok" : "OVER");
  }
  benchmark::Shutdown();
  return 0;
}
