// The game in its window: the start screen's settings button opens the settings window, and a tap
// on a switch turns it off where the player sees it. Runs the real program and reads its screenshots.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/screenshot_image.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

// Reference units of the 1080x1920 canvas (a 540x960 window shows all of it), y up; input scripts
// are written in the same units.
constexpr Vec2 kGear{935, 1635};           // the settings button's wheel
constexpr Vec2 kHeader{190, 1275};         // the settings window's header, clear of its title
constexpr Vec2 kVibrationSwitch{774, 905};
constexpr Vec2 kVibrationPill{854, 905};   // the switch's pill beside its ON / OFF
const Color kBlue = Color::FromBytes(0x2b, 0x7d, 0xe9);
const Color kOn = Color::FromBytes(0x3f, 0xc3, 0x5f);
const Color kOff = Color::FromBytes(0xa3, 0xa9, 0xbb);

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

std::string Tap(float at, Vec2 p) {
  const std::string xy = " " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
  return std::to_string(at) + " finger 0 down" + xy + std::to_string(at + 0.1f) + " finger 0 up" + xy;
}

class SettingsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display for the program's window; run under xvfb-run -a";
    dir_ = fs::temp_directory_path() / ("tf_settings_window_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty() && !HasFailure()) fs::remove_all(dir_);
  }
  // The window's picture at 1 s of a first run with these touches, addressed in reference units.
  void Shoot(const std::string& name, const std::string& touches) {
    const fs::path png = dir_ / (name + ".png"), script = dir_ / (name + ".touches");
    std::ofstream(script) << touches;
    const std::string command = "timeout -k 5 60 " + Quoted(TF_TWOFOLD_EXE) + " --assets " + Quoted(TF_GAME_ASSETS) +
                                " --seed 3 --profile " + Quoted(dir_ / (name + "_profile")) + " --input " +
                                Quoted(script) + " --screenshot " + Quoted(png) + " --at 1 >" +
                                Quoted(dir_ / (name + ".log")) + " 2>&1";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
    ASSERT_TRUE(shot_.Load(png.string()));
  }
  Color At(Vec2 reference) const {
    const float scale = static_cast<float>(shot_.width) / 1080;
    return shot_.At(reference.x * scale, reference.y * scale);
  }
  fs::path dir_;
  test::ScreenImage shot_;
};

TEST_F(SettingsWindow, TheGearOpensTheWindowAndASwitchTurnsOffInSight) {
  Shoot("start", "");
  EXPECT_TRUE(test::Near(At(kGear + Vec2(0, 60)), kBlue, 0.08f)) << "the settings button, below its wheel";
  EXPECT_FALSE(test::Near(At(kHeader), kBlue, 0.15f)) << "no settings window before the tap";

  Shoot("open", Tap(0.3f, kGear));
  EXPECT_TRUE(test::Near(At(kHeader), kBlue, 0.08f));
  EXPECT_TRUE(test::Near(At(kVibrationPill), kOn, 0.08f));

  Shoot("off", Tap(0.3f, kGear) + Tap(0.6f, kVibrationSwitch));
  EXPECT_TRUE(test::Near(At(kHeader), kBlue, 0.08f)) << "the tap on the switch leaves the window open";
  EXPECT_TRUE(test::Near(At(kVibrationPill), kOff, 0.08f));
}

}  // namespace
}  // namespace tf
