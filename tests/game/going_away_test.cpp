// Going away in the middle of a level, through the app loop: the held finger is lifted, so the
// gun stops firing and nothing is still down when the player comes back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/flow/game_controller.h"
#include "game/register_game_types.h"
#include "game/shooting/shooter.h"
#include "platform/app/app_loop.h"
#include "platform/input/input.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;

// A window whose focus the test decides; its clock moves a 60th of a second per frame.
struct AwayPlatform : tf::AppPlatform {
  double clock = 10;
  bool away = false;
  void DrawableSize(int& w, int& h) const override {
    w = 1080;
    h = 1920;
  }
  double Now() const override { return clock; }
  bool Away() const override { return away; }
  bool Present() override {
    clock += 1.0 / 60;
    return true;
  }
};

TEST(GoingAway, TheHeldGunStopsFiringAndNoFingerIsDownOnReturn) {
  RegisterGameTypes();
  const fs::path profile = fs::temp_directory_path() / ("tf_going_away_" + std::to_string(::getpid()));
  fs::remove_all(profile);
  tf::AppOptions o;
  o.scene = "MainScene";
  o.profile = profile.string();
  o.frames = 10000;
  AwayPlatform platform;
  tf::AppLoop loop(o, tf::AppMode::Window);
  ASSERT_EQ(loop.Start(platform, "assets"), 0);
  tf::Input& input = loop.GetEngine().GetInput();
  auto steps = [&](int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(loop.Step());
  };
  steps(2);
  GameController* gc = GameController::instance;
  ASSERT_NE(gc, nullptr);
  gc->StartGame();
  steps(150);  // the opening camera moves; the gun is live
  Shooter* gun = gc->weapon.Get();
  ASSERT_NE(gun, nullptr);
  input.FingerDown(0, 540, 1100);  // held above the gun, on the road
  steps(60);
  const int held = gun->ShotsFired();
  ASSERT_GT(held, 1) << "a held finger fires";

  platform.away = true;
  steps(5);
  platform.clock += 30;
  platform.away = false;
  steps(1);  // the first frame back sees the finger cancelled
  const int back = gun->ShotsFired();
  EXPECT_LE(back - held, 1);
  steps(120);
  EXPECT_EQ(gun->ShotsFired(), back) << "nobody is touching the screen";
  EXPECT_EQ(input.TouchCount(), 0);
  EXPECT_FALSE(input.PointerHeld());
  EXPECT_EQ(loop.Finish(), 0);
  fs::remove_all(profile);
}

}  // namespace
}  // namespace twofold
