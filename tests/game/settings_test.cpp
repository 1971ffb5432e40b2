// The start screen's settings (sound, vibration, auto-fire), the tap anywhere that starts the level,
// and where the crosshair starts: on the real main scene, through taps as a player gives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "game/flow/settings_panel.h"
#include "game/shooting/shooter.h"
#include "platform/app/headless_runner.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/null_audio_device.h"
#include "platform/camera/camera.h"
#include "platform/physics/collider.h"
#include "platform/services/haptics.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "game/register_game_types.h"
#include "tests/game/game_fixture.h"

namespace twofold {
namespace {

class SettingsTest : public test::MainSceneTest {
 protected:
  SettingsPanel& Panel() {
    auto* p = Gc()._beforeStartPanel->Parent()->GetComponent<SettingsPanel>();
    EXPECT_NE(p, nullptr);
    return *p;
  }
  // A finger down and up again at a screen pixel, one frame apart.
  void Tap(tf::Vec2 at) {
    In().FingerDown(0, at.x, at.y);
    Step();
    In().FingerUp(0, at.x, at.y);
    Step();
  }
  void TapOn(const tf::SceneObject& o) { Tap(o.GetComponent<tf::RectTransform>()->ScreenPosition()); }
  tf::SceneObject& Named(tf::SceneObject& parent, const std::string& name) {
    for (std::size_t i = 0; i < parent.ChildCount(); ++i)
      if (parent.Child(i)->Name() == name) return *parent.Child(i);
    ADD_FAILURE() << name << " is not a child of " << parent.Name();
    return parent;
  }
  tf::SceneObject& SettingsButton() { return Named(*Gc()._beforeStartPanel, "Settings Button"); }
  tf::SceneObject& Switch(const std::string& row) {
    return Named(Named(*Panel()._settingsPanel->Child(0), row), "Switch");
  }
  tf::NullAudioDevice& Audio() { return *static_cast<tf::NullAudioDevice*>(W().GetServices().audio); }
  tf::NullHaptics& Haptics() { return *static_cast<tf::NullHaptics*>(W().GetServices().haptics); }
};

// Each switch, tapped on the panel, flips its key and what it governs at once, and its pill says so.
TEST_F(SettingsTest, EachSwitchFlipsItsKeyItsEffectAndItsLook) {
  Load();
  Step(2);
  TapOn(SettingsButton());
  ASSERT_TRUE(Panel()._settingsPanel->ActiveInHierarchy());
  struct Case {
    const char* row;
    const char* key;
    int before;  // the first run's value (auto-fire has none: absent reads 0)
  };
  for (const Case c : {Case{"Sound Row", "soundState", 1}, Case{"Vibration Row", "vibration", 1},
                       Case{"Auto-Fire Row", "autoFire", 0}}) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(Store().Read(c.key), c.before);
    TapOn(Switch(c.row));
    EXPECT_EQ(Store().Read(c.key), 1 - c.before);
    TapOn(Switch(c.row));
    EXPECT_EQ(Store().Read(c.key), c.before);
  }
  EXPECT_EQ(Panel()._soundTxt->GetText(), "ON");
  EXPECT_EQ(Panel()._autoFireTxt->GetText(), "OFF");

  TapOn(Switch("Sound Row"));
  EXPECT_TRUE(Audio().Muted());
  EXPECT_EQ(Panel()._soundTxt->GetText(), "OFF");
  const int plays = Audio().Plays();
  Gc().ClickSoundPlay();
  EXPECT_EQ(Audio().Plays(), plays) << "sound off plays nothing";
  TapOn(Switch("Sound Row"));
  EXPECT_FALSE(Audio().Muted());
  EXPECT_GT(Audio().Plays(), plays) << "sound back on clicks";

  TapOn(Switch("Vibration Row"));
  EXPECT_FALSE(Haptics().Enabled());
  EXPECT_EQ(Panel()._vibrationTxt->GetText(), "OFF");
  EXPECT_EQ(Gc().vibrationState, 0) << "the purchase haptics of this level follow the switch";
  EXPECT_EQ(Panel()._fireHintTxt->GetText(), "HOLD TO SHOOT");
  TapOn(Switch("Auto-Fire Row"));
  EXPECT_TRUE(Gc().weapon->autoFire) << "the gun of this level follows the switch";
  EXPECT_EQ(Panel()._autoFireTxt->GetText(), "ON");
  EXPECT_EQ(Panel()._fireHintTxt->GetText(), "AUTO-FIRE ON") << "the start screen's hint says so too";

  // The close button shuts the window; the level has not started.
  TapOn(Named(*Panel()._settingsPanel->Child(0), "Close"));
  EXPECT_FALSE(Panel()._settingsPanel->ActiveSelf());
  EXPECT_FALSE(Gc().isGaming);
}

// Vibration off silences every haptic: shots, purchases, and (a change) head shots too; the stored
// switches reach the sound device at every scene load, the shop's as well.
TEST_F(SettingsTest, StoredSwitchesHoldInEveryScene) {
  Load({{"level", 1}, {"vibration", 0}, {"soundState", 0}, {"coin", 1000}});
  Step(2);
  EXPECT_TRUE(Audio().Muted());
  EXPECT_FALSE(Haptics().Enabled());
  const int medium = Haptics().Count(tf::HapticStrength::Medium);
  const int heavy = Haptics().Count(tf::HapticStrength::Heavy);
  Gc().FireRateBuy();
  Gc().StartGame();
  In().FingerDown(0, 540, 400);
  Step(30);
  In().FingerUp(0, 540, 400);
  Step(2);
  EXPECT_GT(Gc().weapon->ShotsFired(), 0);
  EXPECT_EQ(Haptics().Count(tf::HapticStrength::Medium), medium);
  EXPECT_EQ(Haptics().Count(tf::HapticStrength::Heavy), heavy);

  ASSERT_TRUE(W().LoadSceneNow("Shop"));
  EXPECT_TRUE(Audio().Muted());
  Store().Write("soundState", 1);
  Store().Write("vibration", 1);
  ASSERT_TRUE(W().LoadSceneNow("Shop"));
  EXPECT_FALSE(Audio().Muted());
  EXPECT_TRUE(Haptics().Enabled());
}

// Auto-fire: the gun keeps its cadence from the start with no finger down, and a lift does not
// restart it; without it nothing fires until a finger holds.
TEST_F(SettingsTest, AutoFireShootsAtTheCadenceWithoutAHold) {
  struct Case {
    int autoFire;
    int shotsIn2s;  // at 0.30 s: frames 0, 19, 38, ... at 60 frames a second
  };
  for (const Case c : {Case{0, 0}, Case{1, 7}}) {
    SCOPED_TRACE(c.autoFire);
    Load({{"level", 1}, {"autoFire", c.autoFire}});
    Step(2);
    Gc().StartGame();
    Step(120);
    EXPECT_EQ(Gc().weapon->ShotsFired(), c.shotsIn2s);
  }
  // A tap while auto-firing adds no shot: the cadence runs on.
  Load({{"level", 1}, {"autoFire", 1}});
  Step(2);
  Gc().StartGame();
  Step(5);
  const int before = Gc().weapon->ShotsFired();
  Tap({540, 400});
  Tap({560, 400});
  EXPECT_EQ(Gc().weapon->ShotsFired(), before);
}

// Tap anywhere on the start screen that holds no other button: the level starts as the start
// button starts it. Other buttons, and the open settings window, keep their taps.
TEST_F(SettingsTest, ATapBesideTheButtonsStartsTheLevel) {
  Load({{"level", 1}, {"coin", 1000}, {"fireRate", 1}});
  Step(2);
  // The upgrade card takes its tap: a purchase, no start.
  TapOn(Gc().fireRateBtn->Owner());
  EXPECT_EQ(Store().Read("fireRate"), 2);
  EXPECT_FALSE(Gc().isGaming);
  // The settings window is modal: a tap on its backdrop neither starts nor closes anything.
  TapOn(SettingsButton());
  const tf::Vec2 screen = In().ScreenSize();
  Tap({screen.x * 0.5f, screen.y * 0.06f});
  EXPECT_FALSE(Gc().isGaming);
  EXPECT_TRUE(Panel()._settingsPanel->ActiveSelf());
  Panel().CloseSettings();
  // Between the title and the hint, on nothing but the road: the level starts.
  Tap({screen.x * 0.5f, screen.y * 0.62f});
  EXPECT_TRUE(Gc().isGaming);
  EXPECT_FALSE(Gc()._beforeStartPanel->ActiveSelf());
  EXPECT_TRUE(Gc()._inGamePanel->ActiveSelf());
  // A second start (a second finger on the start button in the same frame) changes nothing.
  Gc().StartGame();
  EXPECT_TRUE(Gc().isGaming);
}

// The crosshair starts on the road, not over the sky, and until the first drag the gun aims through
// it as the camera moves: the first shots go where it points.
TEST_F(SettingsTest, TheCrosshairStartsOnTheRoadAndTheFirstShotsGoWhereItPoints) {
  Load({{"level", 1}});
  Step(1);
  auto* rect = Gc().crossHair->GetComponent<tf::RectTransform>();
  Shooter* gun = Gc().weapon.Get();
  ASSERT_TRUE(rect && gun);
  // Whatever the aim, it is the world point under the crosshair, in pixels from it on screen (the
  // camera moves after the aiming in a frame, so by a pixel or two).
  auto offRay = [&] {
    return glm::length(tf::Vec2(tf::Camera::Main(W())->WorldToScreen(gun->targetPos)) - rect->ScreenPosition());
  };
  EXPECT_TRUE(Gc().hitInfo.collider) << "the first aiming ray hits";
  EXPECT_NE(gun->targetPos, tf::Vec3(0));
  EXPECT_LT(offRay(), 1.0f);
  Gc().StartGame();
  In().FingerDown(0, 540, 400);  // held still: fires, does not drag
  for (int f = 0; f < 150; ++f) {
    Step();
    ASSERT_LT(offRay(), 8.0f) << "frame " << f << " of the opening and the run";
  }
  EXPECT_GT(gun->ShotsFired(), 3);
  EXPECT_GT(gun->targetPos.z, Gc().curStickmanGroup->transform.Position().z) << "ahead of the squad";
}

// The same through the program: a tap starts the level, a finger held still fires, and the dump
// shows the gun aimed at the road ahead with its bullets on the way there.
TEST(SettingsProgram, TheFirstShotsOfAScriptedRunGoToTheRoadAhead) {
  namespace fs = std::filesystem;
  RegisterGameTypes();
  const fs::path tmp = fs::temp_directory_path() / ("tf_first_shots_" + std::to_string(::getpid()));
  fs::create_directories(tmp);
  {
    std::ofstream script(tmp / "hold.txt");
    script << "0.5 finger 0 down 540 1100\n0.6 finger 0 up 540 1100\n0.8 finger 0 down 540 400\n";
  }
  tf::AppOptions o;
  o.headless = true;
  o.assets = "assets";
  o.scene = "MainScene";
  o.profile = (tmp / "profile").string();
  o.inputFile = (tmp / "hold.txt").string();
  o.seconds = 2;
  o.at = 1.5;
  o.dumpFile = (tmp / "dump.json").string();
  ASSERT_EQ(tf::RunHeadless(o, "twofold"), 0);
  std::ifstream f(o.dumpFile);
  const nlohmann::json dump = nlohmann::json::parse(f);
  tf::Vec3 target{0};
  int bullets = 0;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& objects) {
    for (const auto& obj : objects) {
      for (const auto& c : obj["components"]) {
        if (c["type"] == "Shooter") {
          const auto& t = c["fields"]["targetPos"];
          target = tf::Vec3(t[0].get<float>(), t[1].get<float>(), t[2].get<float>());
        }
        bullets += c["type"] == "Projectile";
      }
      if (obj.contains("children")) walk(obj["children"]);
    }
  };
  walk(dump["objects"]);
  EXPECT_NEAR(target.y, 0, 0.3f) << "on the road's surface";
  EXPECT_GT(target.z, 5) << "ahead of the squad, not the world origin";
  EXPECT_GE(bullets, 2);
  fs::remove_all(tmp);
}

}  // namespace
}  // namespace twofold
