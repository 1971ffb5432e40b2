// The headless target: no window, no picture, the --screen size, the fixed frame time.
#include "platform/app/headless_runner.h"

#include <chrono>

#include "platform/app/app_loop.h"
#include "platform/app/engine.h"
#include "platform/fx/particle_system.h"
#include "platform/ui/ui_system.h"

namespace tf {
namespace {

class HeadlessPlatform : public AppPlatform {
 public:
  explicit HeadlessPlatform(const AppOptions& o) : width_(o.screenWidth), height_(o.screenHeight) {}
  void DrawableSize(int& width, int& height) const override {
    width = width_;
    height = height_;
  }
  // Game time is the fixed frame time's; the real clock only paces the saves.
  double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  // Nothing is shown: the interface and the particles build no draw lists.
  bool Attach(Engine& engine, std::string&) override {
    World& world = engine.GetWorld();
    if (auto* ui = world.GetModule<UiSystem>()) ui->SetDrawing(false);
    if (auto* fx = world.GetModule<ParticleSystem>()) fx->SetDrawing(false);
    return true;
  }

 private:
  int width_, height_;
};

}  // namespace

int RunHeadless(const AppOptions& options, const char* argv0, const AppHooks& hooks) {
  HeadlessPlatform platform(options);
  AppOptions o = options;
  o.packedContent = FindPackedContent(argv0).string();
  return RunAppLoop(o, AppMode::Headless, platform, FindAssetRoot(argv0), {}, hooks);
}

}  // namespace tf
