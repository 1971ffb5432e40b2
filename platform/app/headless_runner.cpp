// The headless target: no window, no picture, the --screen size, the fixed frame time.
#include "platform/app/headless_runner.h"

#include "platform/app/app_loop.h"

namespace tf {
namespace {

class HeadlessPlatform : public AppPlatform {
 public:
  explicit HeadlessPlatform(const AppOptions& o) : width_(o.screenWidth), height_(o.screenHeight) {}
  void DrawableSize(int& width, int& height) const override {
    width = width_;
    height = height_;
  }

 private:
  int width_, height_;
};

}  // namespace

int RunHeadless(const AppOptions& options, const char* argv0) {
  HeadlessPlatform platform(options);
  return RunAppLoop(options, AppMode::Headless, platform, FindAssetRoot(argv0));
}

}  // namespace tf
