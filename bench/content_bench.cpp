// Loading a generated scene file of 1,000 objects (and 5,000 and 20,000, for how the cost grows):
// parse, objects, components, fields, references, creation.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/alloc_counter.h"
#include "platform/content/content_loader.h"
#include "platform/content/json_document.h"
#include "platform/core/component.h"
#include "platform/core/world.h"

namespace {

struct BenchMover : tf::Component {
  TF_COMPONENT(BenchMover, tf::Component)
 public:
  float speed = 0;
  int lane = 0;
  std::string label;
  tf::Ref<tf::SceneObject> target;
  // These names have to match the keys that Entry writes under "fields"; a field renamed in one
  // place must be renamed in the other. The same holds for BenchLook.
  static void Declare(tf::TypeBuilder<BenchMover>& t) {
    t.Field("speed", &BenchMover::speed);
    t.Field("lane", &BenchMover::lane);
    t.Field("label", &BenchMover::label);
    t.Field("target", &BenchMover::target);
  }
};

struct BenchLook : tf::Component {
  TF_COMPONENT(BenchLook, tf::Component)
 public:
  tf::Vec3 offset{0};
  bool visible = false;
  tf::Color tint;
  float weight = 0;
  static void Declare(tf::TypeBuilder<BenchLook>& t) {
    t.Field("offset", &BenchLook::offset);
    t.Field("visible", &BenchLook::visible);
    t.Field("tint", &BenchLook::tint);
    t.Field("weight", &BenchLook::weight);
  }
};

constexpr int kPerGroup = 100;  // the group object and its 99 children
constexpr int kObjects = 1000;  // the scene of the unload and parse figures

void Entry(std::ostringstream& s, int i, int objects) {
  // Each object refers forward to the next one (the last to the first).
  s << "{\"name\": \"Obj " << i << "\", \"id\": \"o" << i << "\", \"position\": [" << i % 7 << ", 0, " << i
    << "], \"rotation\": [0, " << i % 360 << ", 0], \"scale\": [1, 1, 1],\n"
    << " \"components\": [{\"type\": \"BenchMover\", \"fields\": {\"speed\": 1.5, \"lane\": " << i % 5
    << ", \"label\": \"mover " << i << "\", \"target\": {\"ref\": \"o" << (i + 1) % objects << "\"}}},\n"
    << "  {\"type\": \"BenchLook\", \"fields\": {\"offset\": [0, 1, 0], \"visible\": true, \"tint\": \"#ff8800\", "
       "\"weight\": 0.5}}]";
}

std::string SceneName(int objects) { return "Bench" + std::to_string(objects); }

// `objects` in groups of kPerGroup.
std::string SceneText(int objects) {
  std::ostringstream s;
  const int groups = objects / kPerGroup;
  s << "{\"scene\": \"" << SceneName(objects) << "\", \"objects\": [\n";
  for (int g = 0; g < groups; ++g) {
    const int first = g * kPerGroup;
    Entry(s, first, objects);
    s << ",\n \"children\": [\n";
    for (int c = 1; c < kPerGroup; ++c) {
      Entry(s, first + c, objects);
      s << (c + 1 < kPerGroup ? "},\n" : "}\n");
    }
    s << "]}" << (g + 1 < groups ? ",\n" : "\n");
  }
  s << "]}\n";
  return s.str();
}

constexpr int kSceneSizes[] = {1000, 5000, 20000};

// Writes <tmp>/twofold_content_bench/scenes/Bench<objects>.json for every size once and returns
// the root.
const std::string& BenchRoot() {
  static const std::string root = [] {
    const auto dir = std::filesystem::temp_directory_path() / "twofold_content_bench";
    std::filesystem::create_directories(dir / "scenes");
    for (int n : kSceneSizes) std::ofstream(dir / "scenes" / (SceneName(n) + ".json")) << SceneText(n);
    tf::TypeRegistry::Add(tf::TypeOf<BenchMover>());
    tf::TypeRegistry::Add(tf::TypeOf<BenchLook>());
    return dir.string();
  }();
  return root;
}

void BM_LoadScene(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  tf::World world;
  tf::ContentLoader loader(world, BenchRoot());
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = tf::bench::AllocationCount();
    if (!loader.LoadScene(SceneName(objects))) {
      state.SkipWithError("the generated scene did not load");
      break;
    }
    allocations += tf::bench::AllocationCount() - before;
    state.PauseTiming();
    world.UnloadScene();
    state.ResumeTiming();
  }
  state.counters["objects"] = objects;
  state.counters["allocs/load"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(BenchRoot() + "/scenes/" + SceneName(objects) + ".json"));
  // Cost per object: the 20,000-object load over the 1,000-object one is this ratio times 20.
  state.counters["us_per_object"] =
      benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadScene)->Arg(1000)->Arg(5000)->Arg(20000)->ArgName("objects")->Unit(benchmark::kMillisecond);

// Unloading the same scene, right after the load (creation done, first frames still queued) and
// after one frame.
void BM_UnloadScene1000Objects(benchmark::State& state) {
  tf::World world;
  tf::ContentLoader loader(world, BenchRoot());
  for (auto _ : state) {
    state.PauseTiming();
    const bool ok = loader.LoadScene(SceneName(kObjects));
    if (ok && state.range(0)) world.Frame(1.0f / 60);
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("the generated scene did not load");
      break;
    }
    world.UnloadScene();
  }
}
// Fixed count: each iteration also pays for an untimed load.
BENCHMARK(BM_UnloadScene1000Objects)->Arg(0)->Arg(1)->ArgName("afterFrame")->Iterations(30)->Unit(benchmark::kMillisecond);

// The load's own JSON parse alone, for the share of the load it takes.
void BM_ParseScene1000Objects(benchmark::State& state) {
  const std::string text = SceneText(kObjects);
  for (auto _ : state) {
    tf::JsonDocument doc;
    if (!doc.Parse(text, "Bench1000.json")) {
      state.SkipWithError("the generated scene did not parse");
      break;
    }
    benchmark::DoNotOptimize(doc.Root());
  }
}
BENCHMARK(BM_ParseScene1000Objects)->Unit(benchmark::kMillisecond);

// The JSON library's own parser on the same text, for comparison.
void BM_LibraryParseScene1000Objects(benchmark::State& state) {
  const std::string text = SceneText(kObjects);
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
}
BENCHMARK(BM_LibraryParseScene1000Objects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
