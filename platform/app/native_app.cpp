// The desktop main loop: window events in, one frame of the world, the picture out.
#include "platform/app/native_app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/app/engine.h"
#include "platform/app/input_script.h"
#include "platform/app/native_window.h"
#include "platform/app/openal_audio_device.h"
#include "platform/audio/audio_device.h"
#include "platform/input/input.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/render_system.h"
#include "platform/store/file_store_backend.h"
#include "platform/ui/ui_assets.h"

namespace tf {
namespace {

constexpr const char* kNoDisplay =
    "twofold: no display here; play headless with `build/release/twofold --headless --seconds 60 --input touches.txt --summary`, "
    "or open the browser build (see the README)\n";

// The window reports the mouse in pixels with y up already: it is the primary pointer and finger 0.
class MouseAsFinger : public PointerListener {
 public:
  explicit MouseAsFinger(Input& input) : input_(input) {}
  void OnPointer(int phase, double x, double y) override {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    switch (phase) {
      case PointerPhase::kBegan:
        input_.PointerButton(true, fx, fy);
        input_.FingerDown(0, fx, fy);
        break;
      case PointerPhase::kMoved:
        input_.PointerMove(fx, fy);
        input_.FingerMove(0, fx, fy);
        break;
      case PointerPhase::kEnded:
        input_.PointerButton(false, fx, fy);
        input_.FingerUp(0, fx, fy);
        break;
      default:
        input_.FingerCancel(0);
        input_.PointerButton(false, fx, fy);
        break;
    }
  }

 private:
  Input& input_;
};

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

}  // namespace

int RunNative(const AppOptions& o, const char* argv0) {
  if (!HasDisplay()) {
    std::fputs(kNoDisplay, stderr);
    return 1;
  }
  NativeWindowOptions wo;
  wo.frameCap = o.fps;
  std::unique_ptr<NativeWindow> window = NativeWindow::Open(wo);
  if (!window) {
    std::fputs(kNoDisplay, stderr);
    return 1;
  }
  int width = 0, height = 0;
  window->FramebufferSize(width, height);

  // A scripted run in the window (screenshots of a level in play) uses the script's screen.
  InputScript script;
  std::string scriptError;
  if (!o.inputFile.empty() && !LoadInputScript(o.inputFile, script, scriptError)) {
    std::fprintf(stderr, "twofold: %s\n", scriptError.c_str());
    return 2;
  }
  InputScriptPlayer player(script);
  player.SetScale(static_cast<float>(width) / static_cast<float>(o.screenWidth),
                  static_cast<float>(height) / static_cast<float>(o.screenHeight));

  EngineConfig config;
  config.assetRoot = o.assets.empty() ? FindAssetRoot(argv0) : std::filesystem::path(o.assets);
  config.profileDir = o.profile.empty() ? DefaultProfileDir() : std::filesystem::path(o.profile);
  config.seed = o.seedGiven ? o.seed : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  config.screenWidth = width;
  config.screenHeight = height;
  config.headless = false;
  config.ads = o.ads;

  std::string error;
  {
    Engine engine(config);
    engine.SetAudioDevice(CreateAudioDevice());
    if (!engine.Init(error)) {
      std::fprintf(stderr, "twofold: %s\n", error.c_str());
      return 1;
    }
    GlRenderer gl;
    if (!gl.Init(&NativeWindow::GetProcAddress)) {
      std::fputs("twofold: the window has no usable OpenGL ES 3 context\n", stderr);
      return 1;
    }
    gl.SetFontAtlas(&UiAssets::Shared().FontAtlas());
    gl.SetSpriteAtlas(&UiAssets::Shared().SpriteAtlas());
    World& world = engine.GetWorld();
    world.GetModule<RenderSystem>()->SetBackend(&gl);

    MouseAsFinger mouse(engine.GetInput());
    window->SetPointerListener(&mouse);
    bool paused = false;
    // Scripted and timed runs step in fixed frames and never wait for the window to be in front.
    const bool fixedStep = !o.screenshotFile.empty() || o.seconds || !o.inputFile.empty();
    auto refreshPause = [&] {
      paused = !fixedStep && (!window->Focused() || window->Iconified());
      if (AudioDevice* a = world.GetServices().audio) a->SetPaused(paused);
      if (paused) engine.GetInput().CancelAll();
    };
    window->SetFocusCallback([&](bool) { refreshPause(); });
    window->SetIconifyCallback([&](bool) { refreshPause(); });

    if (!engine.StartScene(o.scene)) {
      std::fprintf(stderr, "twofold: the scene \"%s\" could not be loaded (errors above)\n", o.scene.c_str());
      return 1;
    }
    long frame = 0;
    const long frameLimit = o.frames ? *o.frames : -1;
    bool shot = false;
    auto last = std::chrono::steady_clock::now();
    while (!window->ShouldClose()) {
      window->PollEvents();
      const auto now = std::chrono::steady_clock::now();
      float dt = std::chrono::duration<float>(now - last).count();
      last = now;
      if (paused) {
        // Nothing moves while the window is away; wait for it to come back.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        continue;
      }
      // Screenshots and timed runs step in fixed frames so a given --at shows the same picture.
      if (!o.screenshotFile.empty() || o.seconds || !o.inputFile.empty()) dt = o.fixedDt;
      player.DeliverUntil(world.GetTime().time + dt, engine.GetInput());
      int w = 0, h = 0;
      window->FramebufferSize(w, h);
      if (w != width || h != height) {
        width = w, height = h;
        engine.SetScreenSize(width, height);
      }
      engine.Frame(dt);
      ++frame;
      const double t = world.GetTime().time;
      if (!shot && !o.screenshotFile.empty() && t + 1e-9 >= (o.at ? *o.at : 0)) {
        if (!gl.Screenshot(o.screenshotFile, width, height)) {
          std::fprintf(stderr, "twofold: cannot write the screenshot to %s\n", o.screenshotFile.c_str());
          return 2;
        }
        shot = true;
        if (!o.frames && !o.seconds) break;
      }
      window->Swap();
      if ((frameLimit >= 0 && frame >= frameLimit) || (o.seconds && t + 1e-9 >= *o.seconds)) break;
    }
  }
  return 0;
}

}  // namespace tf
