// The desktop window: a portrait GLFW window with a GLES 3.0 (or GL 3.3 core) context, the mouse
// acting as the finger, focus and minimise notices, buffer swaps with an optional frame cap.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

struct GLFWwindow;

namespace tf {

// Pointer phases as the window reports them.
struct PointerPhase {
  static constexpr int kBegan = 0;
  static constexpr int kMoved = 1;
  static constexpr int kEnded = 2;
  static constexpr int kCanceled = 3;  // the window lost focus while the button was down
};

// Receives the primary pointer in framebuffer pixels, y up from the bottom-left corner. Moves are
// reported only while the button is down, as a finger would.
class PointerListener {
 public:
  virtual ~PointerListener() = default;
  virtual void OnPointer(int phase, double x, double y) = 0;
};

struct NativeWindowOptions {
  int width = 540;  // window size in screen units; the framebuffer may be larger on high-DPI screens
  int height = 960;
  std::string title = "Twofold";
  bool vsync = true;
  int frameCap = 0;  // frames per second, 0: none
  bool visible = true;
  bool resizable = true;
};

class NativeWindow {
 public:
  using GlProc = void (*)();

  // Null, with the reason logged, when there is no display or no usable GL context.
  static std::unique_ptr<NativeWindow> Open(const NativeWindowOptions& options = {});
  ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  // GL entry points of the window's context (made current by Open).
  static GlProc GetProcAddress(const char* name);
  // True for an OpenGL ES context, false for the desktop GL 3.3 core fallback.
  bool IsGles() const { return gles_; }

  bool ShouldClose() const;
  void RequestClose();
  void PollEvents();
  // Shows the drawn frame, then waits out the rest of the frame cap's interval, if any.
  void Swap();
  void SetVsync(bool on);
  void SetFrameCap(int framesPerSecond) { frameCap_ = framesPerSecond > 0 ? framesPerSecond : 0; }

  void FramebufferSize(int& width, int& height) const;
  void WindowSize(int& width, int& height) const;
  bool Focused() const { return focused_; }
  bool Iconified() const { return iconified_; }

  void SetPointerListener(PointerListener* listener) { pointer_ = listener; }
  // A cursor position in window coordinates (screen units, y down from the top) as framebuffer
  // pixels with y up from the bottom, for a window and framebuffer of the given sizes.
  static void WindowToFramebuffer(double x, double y, int windowWidth, int windowHeight, int framebufferWidth,
                                  int framebufferHeight, double& fx, double& fy);
  // Focus gained (true) or lost (false), and minimised (true) or restored (false): the app pauses
  // while the window is unfocused or minimised.
  void SetFocusCallback(std::function<void(bool focused)> fn) { onFocus_ = std::move(fn); }
  void SetIconifyCallback(std::function<void(bool iconified)> fn) { onIconify_ = std::move(fn); }

 private:
  NativeWindow() = default;
  static void OnMouseButton(GLFWwindow* w, int button, int action, int mods);
  static void OnCursor(GLFWwindow* w, double x, double y);
  static void OnFocus(GLFWwindow* w, int focused);
  static void OnIconify(GLFWwindow* w, int iconified);
  void Report(int phase, double x, double y);

  GLFWwindow* window_ = nullptr;
  bool gles_ = false;
  bool focused_ = true;
  bool iconified_ = false;
  bool pressed_ = false;
  int frameCap_ = 0;
  std::chrono::steady_clock::time_point nextFrame_{};
  PointerListener* pointer_ = nullptr;
  std::function<void(bool)> onFocus_, onIconify_;
};

}  // namespace tf
