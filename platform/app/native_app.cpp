// The desktop target: a GLFW window with GL pictures, the mouse as the finger, sound; the app loop runs it.
#include "platform/app/native_app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/app/app_loop.h"
#include "platform/app/native_window.h"
#include "platform/app/openal_audio_device.h"
#include "platform/input/input.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_assets.h"

namespace tf {
namespace {

// Runs the game in a desktop window. RunNative looks for a display, opens the window, wraps it in
// a WindowPlatform and passes that to RunAppLoop with the audio service, the asset root and the
// options; the loop's status becomes the exit status. WindowPlatform answers the loop mostly by
// forwarding to the window or the GL renderer. Mouse events reach the engine's input only after
// Attach has succeeded, because the MouseAsFinger listener is created and registered there.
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
      // Reached for kCanceled, when the window loses focus with the button down. The finger is
      // cancelled instead of lifted, while the pointer gets a button release so that it does not
      // stay pressed.
      default:
        input_.FingerCancel(0);
        input_.PointerButton(false, fx, fy);
        break;
    }
  }

 private:
  Input& input_;
};

// An empty variable counts as unset. This is only a first test: opening the window can still fail,
// and RunNative handles that separately with the same message.
bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// The window as the app loop sees it: GLFW events, the framebuffer, GL pictures, focus.
class WindowPlatform : public AppPlatform {
 public:
  explicit WindowPlatform(std::unique_ptr<NativeWindow> window) : window_(std::move(window)) {}
  // Members are destroyed after this body runs, mouse_ before window_, so the window must let go
  // of the listener first or it would hold a dangling pointer.
  ~WindowPlatform() override { window_->SetPointerListener(nullptr); }

  bool Attach(Engine& engine, std::string& error) override {
    if (!gl_.Init(&NativeWindow::GetProcAddress)) {
      error = "the window has no usable OpenGL ES 3 context";
      return false;
    }
    gl_.SetFontAtlas(&engine.GetUiAssets().FontAtlas());
    gl_.SetSpriteAtlas(&engine.GetUiAssets().SpriteAtlas());
    engine.GetWorld().GetModule<RenderSystem>()->SetBackend(&gl_);
    mouse_ = std::make_unique<MouseAsFinger>(engine.GetInput());
    window_->SetPointerListener(mouse_.get());
    return true;
  }
  void PollEvents() override { window_->PollEvents(); }
  bool ShouldClose() const override { return window_->ShouldClose(); }
  void DrawableSize(int& width, int& height) const override { window_->FramebufferSize(width, height); }
  // A steady clock does not jump when the system time is changed; only differences between two
  // readings mean anything.
  double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  bool Away() const override { return !window_->Focused() || window_->Iconified(); }
  void WaitWhileAway() override { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }
  bool Screenshot(const std::string& path, int width, int height) override { return gl_.Screenshot(path, width, height); }
  bool Present() override {
    window_->Swap();
    return true;
  }

 private:
  // Declared first so that it is destroyed last: gl_ goes while the window still exists.
  std::unique_ptr<NativeWindow> window_;
  GlRenderer gl_;
  std::unique_ptr<MouseAsFinger> mouse_;
};

}  // namespace

int RunNative(const AppOptions& o, const char* argv0, const AppHooks& hooks) {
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
  WindowPlatform platform(std::move(window));
  EngineServices services;
  services.audio = CreateAudioDevice();
  // The caller's options are const, so the packed content path is set on a copy.
  AppOptions withPacked = o;
  withPacked.packedContent = FindPackedContent(argv0).string();
  return RunAppLoop(withPacked, AppMode::Window, platform, FindAssetRoot(argv0), std::move(services), hooks);
}

}  // namespace tf
