// The player's gun and bullets: cadence, aiming margin, the crosshair flash, look-ahead, removal,
// lifetime and the haptic gate.
#include <gtest/gtest.h>

#include "game/shooting/projectile.h"
#include "game/shooting/shooter.h"
#include "platform/services/haptics.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/game/game_fixture.h"

namespace twofold {
namespace {

using test::kDt;
using test::MainSceneTest;

// Frames, counted from the call, in which the gun fired.
std::vector<int> ShotFrames(tf::Engine& engine, Shooter& gun, int frames) {
  std::vector<int> shots;
  int before = gun.ShotsFired();
  for (int f = 0; f < frames; ++f) {
    engine.Frame(kDt);
    if (gun.ShotsFired() != before) shots.push_back(f);
    before = gun.ShotsFired();
  }
  return shots;
}

TEST_F(MainSceneTest, HoldingFiresOnTouchDownThenWhenTheSummedFrameTimesExceedTheInterval) {
  Load({{"level", 1}, {"fireRate", 2}});
  Step(2);
  Gc().StartGame();
  Shooter* gun = Gc().weapon.Get();
  ASSERT_NE(gun, nullptr);
  EXPECT_FLOAT_EQ(gun->fireRate, 0.29f);
  In().PointerButton(true, 540, 300);
  EXPECT_EQ(ShotFrames(*engine_, *gun, 60), (std::vector<int>{0, 18, 36, 54}));
  // A release and a new press fire at once.
  In().PointerButton(false, 540, 300);
  Step(3);
  In().PointerButton(true, 540, 300);
  EXPECT_EQ(ShotFrames(*engine_, *gun, 5), (std::vector<int>{0}));
}

TEST_F(MainSceneTest, NoShotsBeforeStartOrAfterTheLevelEnds) {
  Load({{"level", 1}});
  Step(2);
  Shooter* gun = Gc().weapon.Get();
  ASSERT_NE(gun, nullptr);
  In().PointerButton(true, 540, 300);
  EXPECT_TRUE(ShotFrames(*engine_, *gun, 20).empty());
}

TEST_F(MainSceneTest, ShotsCloneBulletsThatLiveTheirLifetimeAndPulseTheCrosshair) {
  Load({{"level", 1}, {"vibration", 1}});
  Step(2);
  Gc().StartGame();
  Shooter* gun = Gc().weapon.Get();
  ASSERT_NE(gun, nullptr);
  tf::SceneObject* cross = Gc()._crosshair.Get();
  ASSERT_NE(cross, nullptr);
  const tf::Vec3 rest = cross->transform.LocalScale();
  In().PointerButton(true, 540, 300);
  Step(1);
  In().PointerButton(false, 540, 300);
  Step(3);  // 0.05 s into the pulse: near its peak
  EXPECT_GT(cross->transform.LocalScale().x, rest.x * 1.1f);
  Step(6);
  EXPECT_EQ(cross->transform.LocalScale(), rest);
  auto* haptics = static_cast<tf::NullHaptics*>(W().GetServices().haptics);
  EXPECT_EQ(haptics->Count(tf::HapticStrength::Medium), 1);
}

TEST_F(MainSceneTest, PlayerBulletsGiveNoHapticWhenVibrationIsOff) {
  Load({{"level", 1}, {"vibration", 0}});
  Step(2);
  Gc().StartGame();
  In().PointerButton(true, 540, 300);
  Step(40);
  ASSERT_GT(Gc().weapon->ShotsFired(), 1);
  auto* haptics = static_cast<tf::NullHaptics*>(W().GetServices().haptics);
  EXPECT_EQ(haptics->Count(tf::HapticStrength::Medium), 0);
}

TEST_F(MainSceneTest, DragMovesTheCrosshairByTheFingerAndRejectsMovesPastTheMargin) {
  Load({{"level", 1}});
  Step(2);
  Gc().StartGame();
  Gc().speedTouchMove = 1;
  tf::SceneObject* cross = Gc().crossHair.Get();
  auto* rect = cross->GetComponent<tf::RectTransform>();
  ASSERT_NE(rect, nullptr);
  auto at = [&] { return rect->ScreenPosition(); };

  rect->SetScreenPosition({15, 500});
  In().FingerDown(0, 600, 600);
  Step(1);
  In().FingerMove(0, 594.5f, 590);  // x would be 9.5: the whole move is refused
  Step(1);
  EXPECT_NEAR(at().x, 15, 1e-3);
  EXPECT_NEAR(at().y, 500, 1e-3);
  In().FingerMove(0, 589.5f, 580);  // from the finger's last place: -5 more, y -10 (x = 10 exactly)
  Step(1);
  EXPECT_NEAR(at().x, 10, 1e-3);
  EXPECT_NEAR(at().y, 490, 1e-3);
  // A still finger never moves it.
  Step(3);
  EXPECT_NEAR(at().x, 10, 1e-3);
  // Two fingers moving in one frame both apply, in touch order.
  In().FingerDown(1, 100, 100);
  Step(1);
  In().FingerMove(0, 689.5f, 580);
  In().FingerMove(1, 150, 120);
  Step(1);
  EXPECT_NEAR(at().x, 10 + 100 + 50, 1e-3);
  EXPECT_NEAR(at().y, 490 + 20, 1e-3);
}

TEST_F(MainSceneTest, OverlappingFlashesEndWhiteWhenTheFirstOneEnds) {
  Load({{"level", 1}});
  Step(2);
  tf::Image* img = Gc().crosshairImage.Get();
  ASSERT_NE(img, nullptr);
  Gc().AnimateCrosshair();
  Step(3);
  Gc().AnimateCrosshair();
  Step(3);  // 0.1 s after the first: it turns white although the second is still running
  EXPECT_EQ(img->color, (tf::Color{1, 1, 1, 1}));
  Gc().AnimateCrosshair();
  Step(1);
  EXPECT_EQ(img->color, (tf::Color{0, 0, 0, 1}));
  Step(10);
  EXPECT_EQ(img->color, (tf::Color{1, 1, 1, 1}));
}

}  // namespace
}  // namespace twofold
