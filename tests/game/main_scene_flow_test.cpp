// The level flow on the real main scene: first run, stage and squad choice, the camera routines,
// the progress bar, the end of the path and the end screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "game/flow/level_manager.h"
#include "platform/audio/null_audio_device.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_driver.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/log.h"
#include "platform/tween/path_animation.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/slider.h"
#include "tests/game/game_fixture.h"

namespace twofold {
namespace {

using test::MainSceneTest;

// Gives the child index of the single child that is switched on, -1 when none is and -2 when
// several are. A test that compares the result with an index therefore also fails when two
// children are shown together.
int ActiveChild(const tf::SceneObject& parent) {
  int found = -1;
  for (std::size_t i = 0; i < parent.ChildCount(); ++i)
    if (parent.Child(i)->ActiveSelf()) {
      if (found >= 0) return -2;  // more than one
      found = static_cast<int>(i);
    }
  return found;
}

// Walks the roots in order and returns the first LevelManager found in their trees, or null when
// there is none. The true argument includes switched-off objects in the search.
LevelManager* FindLevelManager(tf::World& w) {
  for (tf::SceneObject* r : w.Roots())
    if (auto* lm = r->GetComponentInChildren<LevelManager>(true)) return lm;
  return nullptr;
}

TEST_F(MainSceneTest, AFreshStoreGetsTheFirstRunKeysAndTheFirstLayout) {
  Load();
  EXPECT_EQ(Store().Keys().size(), 22u);
  EXPECT_EQ(Store().Read("level"), 1);
  EXPECT_EQ(Store().Read("gunBuy_00"), 1);
  LevelManager* lm = FindLevelManager(W());
  ASSERT_NE(lm, nullptr);
  // Twenty is the number of layouts counted from 1, while ActiveChild counts from 0: level 1 shows
  // child 0, and level 5 in the next test shows child 4.
  EXPECT_EQ(lm->obstaclesLevelNo, 20);
  EXPECT_EQ(ActiveChild(*lm->obstaclesLevel.Get()), 0);
}

TEST_F(MainSceneTest, AStoredLevelIsNeverResetWhateverElseTheStoreHolds) {
  Load({{"level", 5}, {"coin", 77}});
  EXPECT_EQ(Store().Read("level"), 5);
  EXPECT_EQ(Store().Read("coin"), 77);
  EXPECT_FALSE(Store().HasKey("vibration"));  // missing keys stay missing and read 0
  EXPECT_EQ(ActiveChild(*FindLevelManager(W())->obstaclesLevel.Get()), 4);
}

// The stage and the squad are child indexes under _levels and _stickmanLevels, not level numbers.
struct LevelCase {
  int level, stage, squad;
};
class LevelTable : public MainSceneTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelTable, PicksTheStageAndSquadGroupOfTheLevel) {
  const LevelCase c = GetParam();
  tf::LogCapture log;
  Load({{"level", c.level}});
  // Levels count from 1: a stored level below that plays level 1, is stored as 1 and says so once.
  EXPECT_EQ(Store().Read("level"), std::max(c.level, 1));
  // The capture starts before Load, so it also sees what is logged while the scene loads. A valid
  // level must log no error at all.
  EXPECT_EQ(log.Errors().size(), c.level < 1 ? 1u : 0u);
  if (c.level < 1) {
    EXPECT_TRUE(log.Contains("stored level " + std::to_string(c.level) + " is below 1; it reads 1"));
  }
  EXPECT_EQ(ActiveChild(*Gc()._levels.Get()), c.stage);
  EXPECT_EQ(ActiveChild(*Gc()._stickmanLevels.Get()), c.squad);
  // One group object plays several parts: it is the squad that runs, the object that carries the
  // path, and what the virtual camera follows and looks at. The checks below pin them to the same
  // child, so a camera left on another group is caught.
  tf::SceneObject* group = Gc()._stickmanLevels->Child(static_cast<std::size_t>(c.squad));
  EXPECT_EQ(Gc().curStickmanGroup.Get(), group);
  EXPECT_EQ(Gc().path.Get(), group);
  EXPECT_EQ(Gc()._stickman.Get(), group->Child(0));
  EXPECT_EQ(Gc()._cinemaCamera->follow.Get(), group);
  EXPECT_EQ(Gc()._cinemaCamera->lookAt.Get(), group);
  ASSERT_NE(Gc()._jumpBorderArea.Get(), nullptr);
  ASSERT_NE(Gc()._helicopterTarget.Get(), nullptr);
  tf::SceneObject* stage = Gc()._levels->Child(static_cast<std::size_t>(c.stage));
  // The jump border and the helicopter target are pinned by their place in the stage's tree: both
  // lie under the fifth child of the stage's first child. Reordering those children in the scene
  // breaks this test.
  EXPECT_EQ(Gc()._jumpBorderArea.Get(), stage->Child(0)->Child(4)->Child(1));
  EXPECT_EQ(Gc()._helicopterTarget.Get(), stage->Child(0)->Child(4)->Child(0)->Child(3));
}
// The cases sit on both sides of each change: level 1 gives stage 1, levels 2 and 3 stage 2,
// levels 4 and 6 stage 3, levels 7 and 25 stage 4, with the squad index one lower each time.
// Levels 0, -3 and the smallest int play as level 1. The smallest int is written as a subtraction
// because 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(Levels, LevelTable,
                         ::testing::Values(LevelCase{1, 1, 0}, LevelCase{2, 2, 1}, LevelCase{3, 2, 1}, LevelCase{0, 1, 0},
                                           LevelCase{-3, 1, 0}, LevelCase{-2147483647 - 1, 1, 0}, LevelCase{4, 3, 2}, LevelCase{6, 3, 2},
                                           LevelCase{7, 4, 3}, LevelCase{25, 4, 3}));

TEST_F(MainSceneTest, AWinAtTheTopOfTheRangeStaysThereInsteadOfWrappingNegative) {
  struct Case {
    int level, winnerMission;
    int levelAfter, winnerMissionAfter;
  };
  // In the first case both counters already hold the largest int and must stay there. In the
  // second the level takes its last possible step, 2147483646 to 2147483647, while winnerMission
  // still counts normally from 7 to 8.
  for (const Case c : {Case{2147483647, 2147483647, 2147483647, 2147483647}, Case{2147483646, 7, 2147483647, 8}}) {
    Load({{"level", c.level}, {"winnerMission", c.winnerMission}, {"winnerMissionLevel", 1}});
    Step(2);
    Gc().StartGame();
    Gc().GameWin();
    EXPECT_EQ(Store().Read("level"), c.levelAfter) << c.level;
    EXPECT_EQ(Store().Read("winnerMission"), c.winnerMissionAfter) << c.level;
  }
}

// Level 21 is one past the 20 layouts, so the layout is drawn by chance instead of following the
// level number.
TEST_F(MainSceneTest, LevelsAboveTheLayoutCountDrawFromTheMiddleLayouts) {
  std::set<int> layouts;
  Load({{"level", 21}});
  // A reload with another seed repeats the draw while the store still says level 21. The seeds are
  // fixed, so a failure can be repeated.
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    Reload(seed);
    const int n = ActiveChild(*FindLevelManager(W())->obstaclesLevel.Get());
    ASSERT_GE(n, 6);
    ASSERT_LE(n, 18);  // child 19 (layout 20) is never drawn
    layouts.insert(n);
  }
  // Twelve draws must give at least four different layouts, which a draw that ignores the seed
  // could not do.
  EXPECT_GT(layouts.size(), 3u);
}

TEST_F(MainSceneTest, TheEnvironmentIsOneOfFive) {
  std::set<int> seen;
  Load({{"level", 1}});
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    Reload(seed);
    ASSERT_EQ(Gc()._environment->ChildCount(), 5u);
    const int e = ActiveChild(*Gc()._environment.Get());
    // This rules out both failures of ActiveChild: no environment shown (-1) and several shown at
    // once (-2).
    ASSERT_GE(e, 0);
    seen.insert(e);
  }
  // Thirty seeds are enough for each of the five environments to turn up at least once.
  EXPECT_EQ(seen.size(), 5u);
}

TEST_F(MainSceneTest, StartRunsTheOpeningThenTheVirtualCameraTakesOverAndTheSquadRuns) {
  Load({{"level", 1}});
  Step(2);
  tf::Camera* main = tf::Camera::Main(W());
  ASSERT_NE(main, nullptr);
  auto* driver = main->Owner().GetComponent<tf::CameraDriver>();
  ASSERT_NE(driver, nullptr);
  // The driver is what lets the virtual camera move the main camera. It stays off until the
  // opening has run, so the two do not both steer the camera.
  EXPECT_FALSE(driver->Enabled());
  const tf::Vec3 groupStart = Gc().curStickmanGroup->transform.Position();
  Gc().StartGame();
  EXPECT_FALSE(Gc()._beforeStartPanel->ActiveSelf());
  EXPECT_TRUE(Gc()._inGamePanel->ActiveSelf());
  EXPECT_TRUE(Gc().isGaming);
  StepSeconds(8);
  EXPECT_TRUE(driver->Enabled());
  EXPECT_GT(glm::distance(Gc().curStickmanGroup->transform.Position(), groupStart), 1.0f);
}

TEST_F(MainSceneTest, TheBarGainsTwoUnitsASecondUpToTwiceThePathDuration) {
  Load({{"level", 1}});
  Step(2);
  tf::Slider* bar = Gc()._sliderLevel.Get();
  const float duration = Gc().SquadPath()->Duration();
  // The bar gains one unit every half second, so twice the duration in units fills it in the time
  // the path takes: a path of 20 s gives a maximum of 40.
  EXPECT_FLOAT_EQ(bar->maxValue, 2 * duration);
  Gc().StartGame();
  // The first unit is already there when StartGame returns, before a frame has run; the second
  // comes after 30 frames, half a second later.
  EXPECT_FLOAT_EQ(bar->Value(), 1);
  Step(30);
  EXPECT_FLOAT_EQ(bar->Value(), 2);
  // The remaining units take half a second each: with a maximum of 40, the 38 units left need 19
  // s.
  StepSeconds((bar->maxValue - 2) * 0.5);
  EXPECT_FLOAT_EQ(bar->Value(), bar->maxValue);
}

TEST_F(MainSceneTest, TheAimPointSettlesLowThenSweepsLinearlyToItsRunHeight) {
  Load({{"level", 1}});
  Step(2);
  // The capture has to exist before StartGame, because the loop below waits for a line that the
  // camera routine logs when the aim point has settled.
  tf::LogCapture log;
  Gc().StartGame();
  tf::VirtualCamera* cam = Gc()._cinemaCamera.Get();
  int frames = 0;
  // The limit of 1800 frames, 30 s of game time, makes a missing line fail the assertion below
  // instead of looping forever.
  while (!log.Contains("burasi bittii.") && frames < 60 * 30) {
    Step();
    ++frames;
  }
  ASSERT_TRUE(log.Contains("burasi bittii."));
  EXPECT_GE(frames, 60);  // not before the 1 s wait
  EXPECT_LE(glm::distance(cam->aimOffset, tf::Vec3(0, -0.2f, 0)), 0.06f);
  // The settling stops near its goal, not exactly on it, so the sweep is measured from where the
  // aim point really is.
  const tf::Vec3 start = cam->aimOffset;
  // The sweep takes the path's duration less 10 s. Half way through, a linear sweep from -0.2 to
  // 0.4 stands at 0.1; an eased or exponential one would generally miss the 0.02 tolerance on the
  // way.
  const float sweep = Gc().SquadPath()->Duration() - 10;
  StepSeconds(sweep / 2);
  const tf::Vec3 half = start + (tf::Vec3(0, 0.4f, 0) - start) * 0.5f;
  EXPECT_NEAR(cam->aimOffset.y, half.y, 0.02f);
}

TEST_F(MainSceneTest, AtThePathEndTheBarFadesAndTheCameraSwingsToItsFinaleOffsets) {
  Load({{"level", 1}});
  Step(2);
  Gc().canEnemyRun = false;  // none reaches the squad, and with enemies left no finale follows
  Gc().StartGame();
  tf::PathAnimation* path = Gc().SquadPath();
  int frames = 0;
  // Waits at most 90 s of game time, so a squad that never arrives fails the assertion below.
  while (!Gc().endPath && frames < 60 * 90) {
    Step();
    ++frames;
  }
  ASSERT_TRUE(Gc().endPath);
  EXPECT_TRUE(path->HasArrived());
  // Ten more seconds let both the fade and the camera swing run out before their end values are
  // read.
  StepSeconds(10);
  auto* group = Gc()._sliderLevel->Owner().GetComponent<tf::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_FLOAT_EQ(group->Alpha(), 0);
  tf::VirtualCamera* cam = Gc()._cinemaCamera.Get();
  EXPECT_LE(glm::distance(cam->followOffset, tf::Vec3(0, 5, -5)), 0.06f);
  EXPECT_LE(glm::distance(cam->aimOffset, tf::Vec3(0, 1.9f, 0)), 0.06f);
}

TEST_F(MainSceneTest, AFastEndSwingJumpsInOneStepAndEndsTheFrameAfter) {
  Load({{"level", 1}});
  Step(2);
  Gc()._cameraTransitionSpeed = 120;  // frame time x speed = 2: the step factor is clamped to 1
  // Other routines may be alive already, so the count is compared with this starting value and not
  // with zero.
  const std::size_t before = W().Routines().LiveCount();
  Gc().StartRoutine(Gc().EndPathCameraMove());
  tf::VirtualCamera* cam = Gc()._cinemaCamera.Get();
  // StartRoutine runs the routine up to its first wait, so the clamped step has already put both
  // offsets exactly on their goals without a frame. The routine is then still counted as live, and
  // the next frame ends it.
  EXPECT_EQ(cam->followOffset, tf::Vec3(0, 5, -5));
  EXPECT_EQ(cam->aimOffset, tf::Vec3(0, 1.9f, 0));
  EXPECT_EQ(W().Routines().LiveCount(), before + 1);
  Step();
  EXPECT_EQ(W().Routines().LiveCount(), before);
}

TEST_F(MainSceneTest, AWinRaisesLevelAndWinnerMissionByOne) {
  Load({{"level", 3}, {"winnerMission", 2}});
  Step(2);
  Gc().StartGame();
  Gc().GameWin();
  EXPECT_EQ(Store().Read("level"), 4);
  EXPECT_EQ(Store().Read("winnerMission"), 3);
  EXPECT_FALSE(Gc().isGaming);
  EXPECT_TRUE(Gc()._gameWinPanel->ActiveSelf());
  EXPECT_FALSE(Gc()._inGamePanel->ActiveSelf());
}

TEST_F(MainSceneTest, ALossEndsTheLevelOnceHalvingTheRewardAndLeavingTheLevel) {
  Load({{"level", 3}, {"winnerMission", 2}});
  Step(2);
  Gc().StartGame();
  // One halving turns 450 into 225. A second GameOver that got through would leave 112.
  Gc().coinAmountCollect = 450;
  // The null device plays nothing but counts the requests, so the difference below shows that
  // three end calls asked for one sound.
  auto* audio = static_cast<tf::NullAudioDevice*>(W().GetServices().audio);
  const int playsBefore = audio->Plays();
  Gc().GameOver();
  Gc().GameOver();  // a second enemy in the same moment
  Gc().GameWin();   // and nothing after a loss
  EXPECT_EQ(Gc().coinAmountCollect, 225);
  EXPECT_EQ(audio->Plays() - playsBefore, 1);
  EXPECT_EQ(Store().Read("level"), 3);
  EXPECT_EQ(Store().Read("winnerMission"), 2);
  tf::SceneObject* panel = Gc()._gameWinPanel.Get();
  EXPECT_TRUE(panel->ActiveSelf());
  // Win and loss share one panel: child 0 is the win screen, which must stay hidden, and child 1
  // is shown after a loss.
  EXPECT_FALSE(panel->Child(0)->ActiveSelf());
  EXPECT_TRUE(panel->Child(1)->ActiveSelf());
  EXPECT_FALSE(panel->Child(5)->ActiveSelf());
}

}  // namespace
}  // namespace twofold
