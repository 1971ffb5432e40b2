// CPU cost of building and submitting the peak frame of a level, its draw calls and triangles, and
// heap allocations in a steady frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/camera/camera.h"
#include "platform/core/world.h"
#include "platform/render/render_assets.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_frame.h"
#include "platform/render/render_system.h"
#include "tests/fixtures/demo/game_look.h"
#include "tests/fixtures/demo/peak_scene.h"

namespace {

// Measures CPU time for a demo peak scene in two benchmarks that share one fixture. Each frame
// advances the scene by a fixed step, builds a render frame and hands it to a backend that copies
// the data into its own memory, so no GPU work is timed. Both benchmarks run five frames before
// timing, then read the allocation counter on either side of the loop and divide the difference by
// the iterations. The second one times only visibility queries against the scene those frames
// left.
constexpr float kDt = 1.0f / 60;
constexpr int kWidth = 540, kHeight = 960;

// Stands in for the GL backend's CPU side: copies what would be uploaded and walks the draws.
struct StagingBackend : tf::RenderBackend {
  std::vector<tf::DrawInstance> instances;
  std::vector<tf::UiQuad> quads;
  std::vector<tf::ParticleQuad> particles;
  std::size_t draws = 0;

  // Resizing keeps a vector's capacity, so once the largest frame has been copied, later ones
  // allocate nothing here. The ui and particles pointers are dereferenced unchecked: a submitted
  // frame must carry both lists, even if they are empty.
  void Submit(const tf::RenderFrame& f) override {
    instances.resize(f.instances.size());
    std::memcpy(instances.data(), f.instances.data(), f.instances.size() * sizeof(tf::DrawInstance));
    quads.resize(f.ui->quads.size());
    std::memcpy(static_cast<void*>(quads.data()), f.ui->quads.data(), f.ui->quads.size() * sizeof(tf::UiQuad));
    particles.resize(f.particles->quads.size());
    std::memcpy(static_cast<void*>(particles.data()), f.particles->quads.data(), f.particles->quads.size() * sizeof(tf::ParticleQuad));
    // Adds one for each batch with instances and none for an empty one. The total runs on across
    // frames.
    for (const tf::DrawBatch& b : f.batches) draws += b.count > 0;
  }
};

struct Peak {
  tf::RenderAssets assets;
  tf::World world;
  tf::demo::PeakScene scene;
  tf::RenderSystem* render = nullptr;
  StagingBackend backend;

  // Assets are loaded first because building the scene takes them. The renderer is given the
  // addresses of lists inside this object, so a Peak must not be copied or moved while it renders.
  Peak() {
    tf::demo::LoadGameLook(assets);
    tf::demo::BuildPeakScene(world, assets, scene, kWidth, kHeight);
    render = &tf::RenderSystem::Install(world, assets);
    render->SetViewport(kWidth, kHeight);
    render->SetUiDrawList(&scene.ui);
    render->SetParticleDrawList(&scene.particles);
  }

  const tf::RenderFrame& Frame() {
    tf::demo::AdvancePeakScene(scene, kDt);
    const tf::RenderFrame& f = render->BuildFrame();
    backend.Submit(f);
    return f;
  }
};

void BM_PeakFrameBuildAndSubmit(benchmark::State& state) {
  Peak peak;
  for (int i = 0; i < 5; ++i) peak.Frame();  // buffers grown to the scene's size
  const std::size_t allocations = tf::bench::AllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(&peak.Frame());
  const double frames = static_cast<double>(state.iterations());
  // Stats are read after the loop, so the counters below describe the last frame, not a sum.
  const tf::FrameStats& s = peak.render->Stats();
  state.counters["allocs_per_frame"] = static_cast<double>(tf::bench::AllocationCount() - allocations) / frames;
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["batches"] = s.batches;
  state.counters["instances"] = s.instances;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["renderers"] = s.visibleRenderers + s.culledRenderers;
  state.counters["culled"] = s.culledRenderers;
  state.counters["ui_quads"] = s.uiQuads;
  state.counters["figures"] = peak.scene.enemies + peak.scene.stickmen;
}
BENCHMARK(BM_PeakFrameBuildAndSubmit)->Unit(benchmark::kMicrosecond);

// What world texts ask of the renderer each frame on the peak scene: the occluders gathered once,
// then fog and occlusion for 60 labels spread over the road.
void BM_PeakWorldTextSight(benchmark::State& state) {
  Peak peak;
  for (int i = 0; i < 5; ++i) peak.Frame();
  const tf::Camera* camera = tf::Camera::Main(peak.world);
  if (!camera) {
    state.SkipWithError("the peak scene has no main camera");
    return;
  }
  std::vector<tf::Vec3> labels;
  // Six columns, x from -2.5 to 2.5, with z rising from 2 to 72.8. Label 7 lands at x = -1.5, z =
  // 10.4.
  for (int i = 0; i < 60; ++i) labels.push_back({(i % 6) - 2.5f, 1.4f, 2.0f + i * 1.2f});
  tf::SceneSight& sight = peak.render->Sight();
  const std::size_t allocations = tf::bench::AllocationCount();
  int hidden = 0;
  for (auto _ : state) {
    sight.Begin(*camera);
    // Reset on each pass, so the reported figure is one pass's count, from 0 to 60.
    hidden = 0;
    // Occlusion is asked only for labels the fog leaves visible, so the time per pass depends on
    // how many the fog hides.
    for (const tf::Vec3& p : labels) hidden += sight.FogClearance(p) <= 0 || sight.Occluded(p);
    benchmark::DoNotOptimize(hidden);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(tf::bench::AllocationCount() - allocations) / frames;
  state.counters["occluders"] = static_cast<double>(sight.OccluderCount());
  state.counters["renderers"] = static_cast<double>(peak.render->RendererCount());
  state.counters["hidden"] = hidden;
}
BENCHMARK(BM_PeakWorldTextSight)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
