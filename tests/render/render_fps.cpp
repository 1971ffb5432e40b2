// Frame rate of the peak scene in a 540x960 window: prints frames per second and the CPU time of
// building and submitting each frame. Run by hand under a display (or xvfb-run).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/app/native_window.h"
#include "platform/core/world.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/render_assets.h"
#include "platform/render/render_system.h"
#include "tests/fixtures/demo/peak_scene.h"
#include "tests/fixtures/demo/game_look.h"

namespace {

// Times build and submit alone, around the GL backend.
struct TimedBackend : tf::RenderBackend {
  tf::GlRenderer* gl = nullptr;
  double seconds = 0;
  void Submit(const tf::RenderFrame& f) override {
    const auto t0 = std::chrono::steady_clock::now();
    gl->Submit(f);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
};

}  // namespace

int main(int argc, char** argv) {
  const double duration = argc > 1 ? std::atof(argv[1]) : 5.0;
  tf::NativeWindowOptions options;
  options.title = "render fps";
  options.vsync = false;
  auto window = tf::NativeWindow::Open(options);
  if (!window) return 1;
  tf::GlRenderer gl;
  if (!gl.Init(tf::NativeWindow::GetProcAddress)) return 1;
  int w = 0, h = 0;
  window->FramebufferSize(w, h);

  tf::RenderAssets assets;
  tf::demo::LoadGameLook(assets);
  tf::World world;
  tf::demo::PeakScene scene;
  tf::demo::BuildPeakScene(world, assets, scene, w, h);
  tf::RenderSystem& render = tf::RenderSystem::Install(world, assets);
  // The world's frame runs without a backend; each frame is then built and submitted here, timed.
  TimedBackend backend;
  backend.gl = &gl;
  render.SetViewport(w, h);
  render.SetUiDrawList(&scene.ui);
  render.SetParticleDrawList(&scene.particles);

  const float dt = 1.0f / 60;
  for (int i = 0; i < 10; ++i) {  // warm up: meshes uploaded, buffers grown
    tf::demo::AdvancePeakScene(scene, dt);
    world.Frame(dt);
    backend.Submit(render.BuildFrame());
    window->Swap();
  }
  backend.seconds = 0;
  double buildSeconds = 0;
  int frames = 0;
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < duration && !window->ShouldClose()) {
    window->PollEvents();
    tf::demo::AdvancePeakScene(scene, dt);
    world.Frame(dt);  // animators advance
    const auto t0 = std::chrono::steady_clock::now();
    render.BuildFrame();
    buildSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    backend.Submit(render.LastFrame());
    window->Swap();
    ++frames;
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const tf::FrameStats& s = render.Stats();
  std::printf("%s\n%dx%d, %u hardware threads: %.1f frames per second over %d frames\n", gl.Version().c_str(), w, h,
              std::thread::hardware_concurrency(), frames / elapsed, frames);
  std::printf("build %.3f ms, GL submit %.3f ms per frame; %d draw calls, %d instances, %lld triangles\n",
              1000 * buildSeconds / frames, 1000 * backend.seconds / frames, s.drawCalls, s.instances, s.triangles);
  return 0;
}
