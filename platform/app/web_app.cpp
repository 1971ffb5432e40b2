// The browser main loop: page events in, one frame of the world per animation frame, the
// picture out through WebGL2. Sections: the page bridge (web/twofold_web.js); localStorage as
// browser storage; touches and the mouse; the page (size, visibility, rotation); the loop.
#include "platform/app/web_app.h"

#ifndef __EMSCRIPTEN__
#error "web_app.cpp is the browser build's main loop; native builds use native_app.cpp"
#endif

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/app/app_loop.h"
#include "platform/app/native_app.h"
#include "platform/app/openal_audio_device.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/mouse_touch_mapper.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/render_system.h"
#include "platform/services/web_haptics.h"
#include "platform/store/browser_store_backend.h"
#include "platform/store/progress_store.h"
#include "platform/ui/ui_assets.h"

// ---- the page bridge ----------------------------------------------------------------------------

extern "C" {
char* tf_web_storage_read(const char* key, int* status, int* length);
char* tf_web_storage_write(const char* key, const char* value, int length, int* status);
int tf_web_can_vibrate();
void tf_web_vibrate(int milliseconds);
void tf_web_audio_install();
void tf_web_audio_set_suspended(int suspended);
int tf_web_rotate_overlay_shown();
void tf_web_page_message(const char* text, int isError);
void tf_web_page_notice(const char* text);
void tf_web_page_started();
void tf_web_recording_install(const char* path);
void tf_web_level_ended();
void tf_web_frame_drawn();
double tf_web_canvas_pixel_ratio();
int tf_web_frame_due();
}

namespace tf {
namespace {

constexpr const char* kCanvas = "#canvas";

GlProc WebGlProc(const char* name) { return reinterpret_cast<GlProc>(emscripten_webgl_get_proc_address(name)); }

void ShowError(const std::string& text) {
  LogError("web", text);
  tf_web_page_message(text.c_str(), 1);
}

// ---- localStorage as browser storage ------------------------------------------------------------

// Values go both ways with their length: a NUL inside one is part of it.
class LocalStorage : public BrowserStorage {
 public:
  ReadResult Read(std::string_view key, std::string& value, std::string& error) override {
    int status = 2, length = 0;
    char* text = tf_web_storage_read(std::string(key).c_str(), &status, &length);
    if (status == 0) value.assign(text ? text : "", text ? static_cast<std::size_t>(length) : 0);
    if (status == 2) error = text ? text : "unknown error";
    std::free(text);
    return status == 0 ? ReadResult::Found : status == 1 ? ReadResult::Absent : ReadResult::Failed;
  }
  WriteResult Write(std::string_view key, std::string_view value, std::string& error) override {
    int status = 2;
    char* problem = tf_web_storage_write(std::string(key).c_str(), value.data(), static_cast<int>(value.size()), &status);
    if (status == 0) return WriteResult::Stored;
    error = problem ? problem : "unknown error";
    std::free(problem);
    return status == 1 ? WriteResult::Full : WriteResult::Refused;
  }
};

// The player hears of a failing save once a visit, on the page; the console has the details.
void TellSaveFailed(SaveProblem problem) {
  static bool told = false;
  if (told) return;
  told = true;
  tf_web_page_notice(problem == SaveProblem::StorageFull
                         ? "Progress cannot be saved on this device: storage is full"
                         : "Progress cannot be saved on this device: the browser does not allow storage");
}

// ---- touches and the mouse ----------------------------------------------------------------------

// Browsers number touches with arbitrary identifiers; the game sees small finger ids, the lowest
// free one for each new finger, as phones number them.
class TouchFingers {
 public:
  static constexpr int kFingers = Input::kMaxFingers;

  int Down(long identifier) {
    for (int i = 0; i < kFingers; ++i)
      if (!used_[i]) {
        used_[i] = true;
        ids_[i] = identifier;
        return i;
      }
    return -1;
  }
  int Find(long identifier) const {
    for (int i = 0; i < kFingers; ++i)
      if (used_[i] && ids_[i] == identifier) return i;
    return -1;
  }
  void Up(int finger) { used_[finger] = false; }
  bool Any() const {
    for (bool u : used_)
      if (u) return true;
    return false;
  }
  void Clear() { used_.fill(false); }

 private:
  std::array<bool, kFingers> used_{};
  std::array<long, kFingers> ids_{};
};

// The page as the app loop sees it: page events, the canvas, WebGL pictures, visibility.
class WebApp : public AppPlatform {
 public:
  WebApp(const AppOptions& o, const AppHooks& hooks)
      : loop_(o, AppMode::Browser), hooks_(hooks), recording_(!o.recordFile.empty()) {
    if (recording_) tf_web_recording_install(o.recordFile.c_str());
  }
  bool Start();
  static void Tick(void* self) { static_cast<WebApp*>(self)->Frame(); }

  bool Attach(Engine& engine, std::string& error) override;
  void DrawableSize(int& width, int& height) const override {
    width = width_;
    height = height_;
  }
  double Now() const override { return emscripten_get_now() / 1000.0; }
  bool Away() const override { return paused_; }
  std::string WhereErrorsAre() const override { return "see the console"; }
  bool Present() override {
    // The browser shows the canvas when the frame returns.
    tf_web_frame_drawn();
    return true;
  }

 private:
  void Frame();
  void ApplyCanvasSize();
  void RefreshPause();
  void Hide(bool hidden);
  void Touch(int type, const EmscriptenTouchEvent& e);
  void Mouse(int type, const EmscriptenMouseEvent& e);
  Vec2 ToScreen(long targetX, long targetY) const {
    return {static_cast<float>(targetX) * scale_.x, static_cast<float>(height_) - static_cast<float>(targetY) * scale_.y};
  }

  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self);
  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self);
  static EM_BOOL OnResize(int type, const EmscriptenUiEvent* e, void* self);
  static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
  static const char* OnBeforeUnload(int type, const void* e, void* self);
  static EM_BOOL OnContextLost(int type, const void* e, void* self);

  AppLoop loop_;
  AppHooks hooks_;  // what the program adds: the page takes no autoplay, but the game's parts still apply
  LocalStorage storage_;  // outlives the engine's store backend, which reads it
  Engine* engine_ = nullptr;
  std::unique_ptr<MouseTouchMapper> mouse_;
  GlRenderer gl_;
  TouchFingers fingers_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  int width_ = 1, height_ = 1;  // canvas pixels
  double cssWidth_ = 1, cssHeight_ = 1;
  Vec2 scale_{1, 1};            // canvas pixels per CSS pixel
  bool sizeDirty_ = true;
  bool hidden_ = false, rotated_ = false, paused_ = false, lost_ = false, ended_ = false;
  bool audioOpened_ = false;
  bool recording_ = false;  // ?record=1: the page offers the recording after each level
};

bool WebApp::Start() {
  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  a.majorVersion = 2;
  a.minorVersion = 0;
  a.alpha = false;  // the game paints every pixel; an opaque canvas composites faster
  a.depth = true;
  a.stencil = false;
  a.antialias = true;
  a.premultipliedAlpha = false;
  a.preserveDrawingBuffer = false;
  // The renderer needs nothing beyond WebGL 2 itself; asking the browser for every extension it
  // has, one call each, was a tenth of the start-up.
  a.enableExtensionsByDefault = false;
  context_ = emscripten_webgl_create_context(kCanvas, &a);
  if (context_ <= 0 || emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS) {
    ShowError("This browser cannot run the game: it has no WebGL 2.");
    return false;
  }
  ApplyCanvasSize();

  // Progress lives in the browser's storage, haptics in its vibration call.
  EngineServices services;
  auto store = std::make_unique<BrowserStoreBackend>(storage_);
  store->OnSaveFailed(&TellSaveFailed);
  services.storeBackend = std::move(store);
  services.haptics = std::make_unique<WebHaptics>(tf_web_can_vibrate() ? &tf_web_vibrate : nullptr);
  if (loop_.Start(*this, "/assets", std::move(services), hooks_) != 0) {
    ShowError("The game could not start: " + loop_.Error() + ".");
    return false;
  }
  if (!gl_.Finish()) {
    ShowError("The game could not start: this browser's WebGL 2 cannot run its shaders.");
    return false;
  }
  EmscriptenVisibilityChangeEvent v;
  if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS) hidden_ = v.hidden;
  RefreshPause();
  return true;
}

bool WebApp::Attach(Engine& engine, std::string& error) {
  engine_ = &engine;
  // The shaders compile in the browser's graphics process while the scene loads; Start waits.
  if (!gl_.Begin(&WebGlProc)) {
    error = "this browser's WebGL 2 cannot run its shaders";
    return false;
  }
  gl_.SetFontAtlas(&engine.GetUiAssets().FontAtlas());
  gl_.SetSpriteAtlas(&engine.GetUiAssets().SpriteAtlas());
  engine.GetWorld().GetModule<RenderSystem>()->SetBackend(&gl_);
  mouse_ = std::make_unique<MouseTouchMapper>(engine.GetInput());
  mouse_->SetWindow(Vec2(cssWidth_, cssHeight_), Vec2(width_, height_));

  // Returning true prevents the browser's own handling: no scrolling, zooming, text selection or
  // the mouse events it would make up from touches.
  emscripten_set_touchstart_callback(kCanvas, this, true, &OnTouch);
  emscripten_set_touchmove_callback(kCanvas, this, true, &OnTouch);
  emscripten_set_touchend_callback(kCanvas, this, true, &OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, true, &OnTouch);
  emscripten_set_mousedown_callback(kCanvas, this, true, &OnMouse);
  emscripten_set_mousemove_callback(kCanvas, this, true, &OnMouse);
  emscripten_set_mouseup_callback(kCanvas, this, true, &OnMouse);
  emscripten_set_mouseleave_callback(kCanvas, this, true, &OnMouse);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false, &OnResize);
  emscripten_set_visibilitychange_callback(this, false, &OnVisibility);
  emscripten_set_beforeunload_callback(this, &OnBeforeUnload);
  emscripten_set_webglcontextlost_callback(kCanvas, this, false, &OnContextLost);
  return true;
}

void WebApp::Touch(int type, const EmscriptenTouchEvent& e) {
  Input& input = engine_->GetInput();
  for (int i = 0; i < e.numTouches; ++i) {
    const EmscriptenTouchPoint& t = e.touches[i];
    if (!t.isChanged) continue;
    const Vec2 p = ToScreen(t.targetX, t.targetY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      const int finger = fingers_.Down(t.identifier);
      if (finger >= 0) input.FingerDown(finger, p.x, p.y);
      continue;
    }
    const int finger = fingers_.Find(t.identifier);
    if (finger < 0) continue;  // went down while the game was paused, or an eleventh finger
    if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
      input.FingerMove(finger, p.x, p.y);
    } else if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
      input.FingerUp(finger, p.x, p.y);
      fingers_.Up(finger);
    } else {
      input.FingerCancel(finger);
      fingers_.Up(finger);
    }
  }
}

void WebApp::Mouse(int type, const EmscriptenMouseEvent& e) {
  // A desktop mouse is the finger; touch screens that also send mouse events are left to touches.
  if (fingers_.Any()) return;
  const double x = static_cast<double>(e.targetX), y = static_cast<double>(e.targetY);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e.button == 0) mouse_->Button(true, x, y);
      break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e.button == 0) mouse_->Button(false, x, y);
      break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      mouse_->Move(x, y);
      break;
    default:  // left the canvas: a held button ends there, as lifting the finger would
      if (mouse_->Held()) mouse_->Button(false, x, y);
      break;
  }
}

void WebApp::ApplyCanvasSize() {
  sizeDirty_ = false;
  double cssW = 0, cssH = 0;
  if (emscripten_get_element_css_size(kCanvas, &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW < 1 || cssH < 1)
    return;  // not laid out (display: none under the rotate message); the last size stays
  const double ratio = tf_web_canvas_pixel_ratio();  // the device's, capped by the page's setting
  const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
  cssWidth_ = cssW;
  cssHeight_ = cssH;
  scale_ = Vec2(static_cast<float>(w / cssW), static_cast<float>(h / cssH));
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  emscripten_set_canvas_element_size(kCanvas, w, h);
  if (mouse_) mouse_->SetWindow(Vec2(cssW, cssH), Vec2(w, h));
}

void WebApp::RefreshPause() {
  // The loop sees the change at its next pass: sound, held fingers and the save are its part.
  rotated_ = tf_web_rotate_overlay_shown() != 0;
  const bool paused = hidden_ || rotated_ || lost_;
  if (paused == paused_) return;
  paused_ = paused;
  tf_web_audio_set_suspended(paused ? 1 : 0);
  if (paused) {
    fingers_.Clear();
    if (mouse_) mouse_->FocusLost();
  }
}

void WebApp::Hide(bool hidden) {
  hidden_ = hidden;
  RefreshPause();
}

void WebApp::Frame() {
  if (ended_) return;
  if (sizeDirty_) {
    ApplyCanvasSize();
    RefreshPause();
  }
  if (!tf_web_frame_due()) return;  // the page's frame rate cap
  const int loads = engine_->GetWorld().SceneLoadCount();
  const bool running = loop_.Step();
  if (recording_ && engine_->GetWorld().SceneLoadCount() != loads) tf_web_level_ended();
  // Opening the browser's audio takes a tenth of a second: after the first frame, not before it.
  if (!audioOpened_) {
    audioOpened_ = true;
    engine_->ReplaceAudioDevice(CreateAudioDevice());
    tf_web_audio_install();
  }
  if (running) return;
  // A run with --frames or --seconds is over: the summary goes to the console, the page stays.
  ended_ = true;
  emscripten_cancel_main_loop();
  loop_.Finish();
}

EM_BOOL WebApp::OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
  auto* app = static_cast<WebApp*>(self);
  if (!app->paused_ && app->engine_) app->Touch(type, *e);
  return EM_TRUE;
}

EM_BOOL WebApp::OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
  auto* app = static_cast<WebApp*>(self);
  if (!app->paused_ && app->engine_) app->Mouse(type, *e);
  return type != EMSCRIPTEN_EVENT_MOUSELEAVE;
}

EM_BOOL WebApp::OnResize(int, const EmscriptenUiEvent*, void* self) {
  static_cast<WebApp*>(self)->sizeDirty_ = true;
  return EM_FALSE;
}

EM_BOOL WebApp::OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
  static_cast<WebApp*>(self)->Hide(e->hidden);
  return EM_FALSE;
}

const char* WebApp::OnBeforeUnload(int, const void*, void* self) {
  if (Engine* engine = static_cast<WebApp*>(self)->engine_) engine->Store().SaveIfDirty();
  return nullptr;  // no "leave this page?" question
}

EM_BOOL WebApp::OnContextLost(int, const void*, void* self) {
  auto* app = static_cast<WebApp*>(self);
  app->lost_ = true;
  app->RefreshPause();
  tf_web_page_message("The browser reset the graphics. Reload the page to go on; your progress is saved.", 1);
  return EM_TRUE;
}

}  // namespace

int RunWeb(const AppOptions& options, const AppHooks& hooks) {
  // The page outlives main(): the app is never destroyed, and the browser calls Tick each frame.
  static WebApp* app = new WebApp(options, hooks);
  if (!app->Start()) return 1;
  emscripten_set_main_loop_arg(&WebApp::Tick, app, 0, false);
  tf_web_page_started();
  return 0;
}

// The browser build has no desktop window: the program's interactive run is the page.
// The page takes no autoplay (its address passes only the scene and the seed), but the program's
// other parts apply.
int RunNative(const AppOptions& options, const char*, const AppHooks& hooks) { return RunWeb(options, hooks); }

}  // namespace tf
