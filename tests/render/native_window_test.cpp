// The desktop window: pointer coordinates, opening a portrait GL window, and the frame cap.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/app/native_window.h"

namespace tf {
namespace {

// Checks the mapping from cursor to framebuffer with plain numbers, which needs no window, then
// opens real windows to check their shape, closing and swap timing. The tests that need a display
// skip themselves when Open returns nothing.
TEST(NativeWindow, CursorPositionsBecomeFramebufferPixelsWithYUp) {
  const struct {
    const char* what;
    double x, y;
    int ww, wh, fw, fh;
    double fx, fy;
  } cases[] = {
      {"top left", 0, 0, 540, 960, 540, 960, 0, 960},
      {"centre", 270, 480, 540, 960, 540, 960, 270, 480},
      {"bottom right", 540, 960, 540, 960, 540, 960, 540, 0},
      {"double density", 100, 100, 540, 960, 1080, 1920, 200, 1720},
      {"uneven scale after a resize", 300, 200, 600, 800, 900, 1000, 450, 750},
      {"minimised to nothing", 10, 10, 0, 0, 0, 0, 10, -10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double fx = -1, fy = -1;
    // x is scaled by fw / ww, and y is scaled and then flipped: 300 * 900 / 600 = 450 and 1000 -
    // 200 * 1000 / 800 = 750. A window of size zero cannot be divided by, so the cursor stays
    // unscaled, giving 10 and 0 - 10.
    NativeWindow::WindowToFramebuffer(c.x, c.y, c.ww, c.wh, c.fw, c.fh, fx, fy);
    EXPECT_DOUBLE_EQ(fx, c.fx);
    EXPECT_DOUBLE_EQ(fy, c.fy);
  }
}

TEST(NativeWindow, OpensAPortraitGlWindowThatClosesOnRequest) {
  auto window = NativeWindow::Open();
  if (!window) GTEST_SKIP() << "no display to open a window on; run under xvfb-run -a -s \"-screen 0 1080x1920x24\"";
  int w = 0, h = 0, fw = 0, fh = 0;
  window->WindowSize(w, h);
  window->FramebufferSize(fw, fh);
  EXPECT_EQ(fw * 16, fh * 9) << "portrait 9:16 framebuffer";
  EXPECT_GE(fw, w);
  EXPECT_NE(NativeWindow::GetProcAddress("glDrawElementsInstanced"), nullptr);
  EXPECT_FALSE(window->ShouldClose());
  window->RequestClose();
  EXPECT_TRUE(window->ShouldClose());
}

TEST(NativeWindow, TheFrameCapSpacesSwapsEvenWithoutVsync) {
  NativeWindowOptions o;
  o.vsync = false;
  o.frameCap = 20;
  auto window = NativeWindow::Open(o);
  if (!window) GTEST_SKIP() << "no display to open a window on; run under xvfb-run -a -s \"-screen 0 1080x1920x24\"";
  // Gives the cap an earlier swap to measure from, so the first timed swap has to wait too.
  window->Swap();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) window->Swap();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Five waits of 1 / 20 second make 0.25; the bound leaves 0.01 for timer error.
  EXPECT_GE(seconds, 0.24) << "five frames at 20 per second";
  EXPECT_LT(seconds, 1.0);
}

}  // namespace
}  // namespace tf
