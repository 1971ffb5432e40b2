// GLFW window and context creation, input callbacks and frame pacing.
#include "platform/app/native_window.h"

#include <string>
#include <thread>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/core/log.h"

namespace tf {

namespace {

// GLFW reports errors through one callback; while trying the preferred context the messages are
// kept back, since a fallback may still succeed.
std::string gLastError;
// While true, OnGlfwError stores the message without logging it. Open sets it around glfwInit and
// around the two context attempts, then logs one line itself if they fail.
bool gQuiet = false;

void OnGlfwError(int code, const char* description) {
  gLastError = std::string(description ? description : "unknown") + " (GLFW error " + std::to_string(code) + ")";
  if (!gQuiet) LogError("window", gLastError);
}

// GLFW is initialised once for the whole process, so this count decides who shuts it down:
// glfwTerminate runs only when no window is left, since it would destroy the others too.
int gOpenWindows = 0;

// Gives null until Open has set the user pointer, which is why the callbacks check the result.
NativeWindow* From(GLFWwindow* w) { return static_cast<NativeWindow*>(glfwGetWindowUserPointer(w)); }

GLFWwindow* Create(const NativeWindowOptions& o, bool gles) {
  // Hints persist between calls, so without this reset the desktop GL attempt would inherit the
  // ones set for ES.
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_RESIZABLE, o.resizable ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_VISIBLE, o.visible ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);  // the same portrait size on high-DPI screens
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  if (gles) {
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  } else {
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  }
  return glfwCreateWindow(o.width, o.height, o.title.c_str(), nullptr, nullptr);
}

}  // namespace

std::unique_ptr<NativeWindow> NativeWindow::Open(const NativeWindowOptions& options) {
  // GLFW allows this before glfwInit, and it has to come first for a failed initialisation to
  // leave its message in gLastError.
  glfwSetErrorCallback(OnGlfwError);
  gQuiet = true;
  const bool initialised = glfwInit() == GLFW_TRUE;
  gQuiet = false;
  if (!initialised) {
    LogError("window", "cannot open a window: " + (gLastError.empty() ? std::string("no display") : gLastError));
    return nullptr;
  }
  if (options.width <= 0 || options.height <= 0) {
    LogError("window", "window size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                           " is not positive, " + options.title);
    if (gOpenWindows == 0) glfwTerminate();
    return nullptr;
  }
  // OpenGL ES 3.0 first, as phones and browsers have it; desktop GL 3.3 core where ES is missing.
  gQuiet = true;
  bool gles = true;
  GLFWwindow* w = Create(options, true);
  // Copied now because a failure of the second attempt overwrites gLastError, and the final log
  // line gives both reasons.
  const std::string esError = gLastError;
  if (!w) {
    gles = false;
    w = Create(options, false);
  }
  gQuiet = false;
  if (!w) {
    LogError("window", "no OpenGL ES 3.0 or OpenGL 3.3 context: " + esError + "; " + gLastError);
    if (gOpenWindows == 0) glfwTerminate();
    return nullptr;
  }
  ++gOpenWindows;
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<NativeWindow> win(new NativeWindow());
  win->window_ = w;
  win->gles_ = gles;
  win->frameCap_ = options.frameCap > 0 ? options.frameCap : 0;
  glfwSetWindowUserPointer(w, win.get());
  // The swap interval set on the next line applies to the current context, so the order matters.
  glfwMakeContextCurrent(w);
  win->SetVsync(options.vsync);
  glfwSetMouseButtonCallback(w, OnMouseButton);
  glfwSetCursorPosCallback(w, OnCursor);
  glfwSetWindowFocusCallback(w, OnFocus);
  glfwSetWindowIconifyCallback(w, OnIconify);
  // A hidden window never gains focus, so it counts as focused; otherwise the app would treat it
  // as away from the start.
  win->focused_ = !options.visible || glfwGetWindowAttrib(w, GLFW_FOCUSED) == GLFW_TRUE;
  return win;
}

NativeWindow::~NativeWindow() {
  if (!window_) return;
  glfwDestroyWindow(window_);
  if (--gOpenWindows == 0) glfwTerminate();
}

NativeWindow::GlProc NativeWindow::GetProcAddress(const char* name) { return glfwGetProcAddress(name); }

bool NativeWindow::ShouldClose() const { return glfwWindowShouldClose(window_) == GLFW_TRUE; }
void NativeWindow::RequestClose() { glfwSetWindowShouldClose(window_, GLFW_TRUE); }
// The static callbacks below run inside this call, on the calling thread.
void NativeWindow::PollEvents() { glfwPollEvents(); }
void NativeWindow::SetVsync(bool on) { glfwSwapInterval(on ? 1 : 0); }

void NativeWindow::Swap() {
  glfwSwapBuffers(window_);
  if (frameCap_ <= 0) return;
  const auto interval = std::chrono::nanoseconds(1000000000LL / frameCap_);
  const auto now = std::chrono::steady_clock::now();
  // Deadlines advance by a fixed step, so small oversleeps do not add up: a cap of 60 gives steps
  // of 16666666 ns. On the first call nextFrame_ is still the clock's epoch, so it normally snaps
  // to now and nothing is waited.
  nextFrame_ += interval;
  // A late frame waits no more, and the count starts again from it instead of racing to catch up.
  if (nextFrame_ < now) nextFrame_ = now;
  std::this_thread::sleep_until(nextFrame_);
}

void NativeWindow::FramebufferSize(int& width, int& height) const { glfwGetFramebufferSize(window_, &width, &height); }
void NativeWindow::WindowSize(int& width, int& height) const { glfwGetWindowSize(window_, &width, &height); }

void NativeWindow::WindowToFramebuffer(double x, double y, int ww, int wh, int fw, int fh, double& fx, double& fy) {
  // On high-DPI screens the framebuffer has more pixels than the window has units.
  const double sx = ww > 0 ? static_cast<double>(fw) / ww : 1.0;
  const double sy = wh > 0 ? static_cast<double>(fh) / wh : 1.0;
  fx = x * sx;
  // Scales first, then flips y. With a 540x960 window and a 1080x1920 framebuffer, (100, 200)
  // becomes x = 200 and y = 1920 - 400 = 1520.
  fy = fh - y * sy;
}

// Asks for both sizes on every event, so a resize or a move to a screen of another density needs
// no bookkeeping.
void NativeWindow::Report(int phase, double x, double y) {
  if (!pointer_) return;
  int ww = 1, wh = 1, fw = 1, fh = 1;
  glfwGetWindowSize(window_, &ww, &wh);
  glfwGetFramebufferSize(window_, &fw, &fh);
  double fx, fy;
  WindowToFramebuffer(x, y, ww, wh, fw, fh, fx, fy);
  pointer_->OnPointer(phase, fx, fy);
}

// pressed_ keeps the phases paired: a press counts only when none is held, and a release only when
// one is. A release after a cancelled touch is therefore dropped.
void NativeWindow::OnMouseButton(GLFWwindow* w, int button, int action, int) {
  NativeWindow* self = From(w);
  if (!self || button != GLFW_MOUSE_BUTTON_LEFT) return;
  double x, y;
  glfwGetCursorPos(w, &x, &y);
  if (action == GLFW_PRESS && !self->pressed_) {
    self->pressed_ = true;
    self->Report(PointerPhase::kBegan, x, y);
  } else if (action == GLFW_RELEASE && self->pressed_) {
    self->pressed_ = false;
    self->Report(PointerPhase::kEnded, x, y);
  }
}

void NativeWindow::OnCursor(GLFWwindow* w, double x, double y) {
  NativeWindow* self = From(w);
  if (self && self->pressed_) self->Report(PointerPhase::kMoved, x, y);
}

void NativeWindow::OnFocus(GLFWwindow* w, int focused) {
  NativeWindow* self = From(w);
  if (!self) return;
  self->focused_ = focused == GLFW_TRUE;
  if (!self->focused_ && self->pressed_) {
    // The release will never come to this window: end the touch here.
    self->pressed_ = false;
    // The focus event carries no position, so the cursor is asked for it.
    double x, y;
    glfwGetCursorPos(w, &x, &y);
    self->Report(PointerPhase::kCanceled, x, y);
  }
  // Called last, so the listener has already seen the touch cancelled and Focused() gives the new
  // value.
  if (self->onFocus_) self->onFocus_(self->focused_);
}

void NativeWindow::OnIconify(GLFWwindow* w, int iconified) {
  NativeWindow* self = From(w);
  if (!self) return;
  self->iconified_ = iconified == GLFW_TRUE;
  if (self->onIconify_) self->onIconify_(self->iconified_);
}

}  // namespace tf
