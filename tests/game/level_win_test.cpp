// A level won on the real main scene by a finger that shoots: the enemies die, the squad reaches the
// helicopter, the win screen comes up once, the collect starts the next level; the same touches
// replayed through a headless run of the program end in the outcome "won".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "game/flow/progress_keys.h"
#include "platform/app/engine.h"
#include "platform/app/headless_runner.h"
#include "platform/store/progress_store.h"
#include "tests/game/finger_bot.h"
#include "tests/game/game_fixture.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;

class LevelWin : public test::MainSceneTest {
 protected:
  // Plays until `done` or `seconds` of game time; the bot touches before every frame.
  template <typename F>
  void Play(double seconds, F&& done) {
    const int frames = static_cast<int>(seconds * 60);
    for (int f = 0; f < frames && !done(); ++f) {
      bot_.BeforeFrame(W(), In(), test::kDt);
      Step(1);
      gc_ = GameController::instance;
      const bool ended = gc_ && gc_->LevelEnded();
      if (ended && !ended_ && gc_->_gameWinPanel->Child(0)->ActiveSelf()) ++wins_;
      ended_ = ended;
    }
  }
  test::FingerBot bot_;
  bool ended_ = false;
  int wins_ = 0;
};

TEST_F(LevelWin, AFingerThatShootsWinsLevelOneOnceAndTheCollectStartsLevelTwo) {
  Load();
  Play(60, [&] { return Gc().LevelEnded(); });
  ASSERT_TRUE(Gc().LevelEnded()) << Gc().totalEnemyNumber << " enemies left";
  EXPECT_LE(Gc().totalEnemyNumber, 0);
  EXPECT_EQ(Store().Read("level"), 2);
  EXPECT_EQ(Store().Read("winnerMission"), 1);
  EXPECT_TRUE(Gc()._gameWinPanel->ActiveSelf());
  EXPECT_TRUE(Gc()._gameWinPanel->Child(0)->ActiveSelf()) << "the win screen, not the loss screen";
  // The squad stands in the helicopter.
  EXPECT_LT(glm::distance(Gc().curStickmanGroup->transform.Position(), Gc()._helicopterTarget->transform.Position()),
            0.5f);
  EXPECT_FALSE(Gc().canEnemyRun);
  // The end screen stays up until the collect; then the coins fly and the next level loads.
  Play(15, [&] { return bot_.Plays() == 2; });
  ASSERT_EQ(bot_.Plays(), 2) << "no new level after the collect";
  EXPECT_EQ(wins_, 1);
  EXPECT_EQ(Gc().curLevel, 2);
  EXPECT_EQ(Store().Read("level"), 2);
  EXPECT_GT(Store().Read("coin"), 0);
  EXPECT_FALSE(Gc().LevelEnded());
}

TEST_F(LevelWin, TheSameTouchesReplayedHeadlessEndInTheOutcomeWon) {
  Load();
  Play(60, [&] { return Gc().LevelEnded(); });
  ASSERT_TRUE(Gc().LevelEnded());
  ASSERT_EQ(Store().Read("level"), 2);
  const double seconds = W().GetTime().time + 0.5;

  const fs::path tmp = fs::temp_directory_path() / ("tf_level_win_" + std::to_string(::getpid()));
  fs::create_directories(tmp);
  {
    std::ofstream script(tmp / "finger.txt");
    script << bot_.Script();
  }
  // One engine at a time: the main camera and the controller are reached through statics.
  engine_.reset();
  gc_ = nullptr;
  tf::AppOptions o;
  o.headless = true;
  o.assets = "assets";
  o.scene = "MainScene";
  o.profile = (tmp / "profile").string();
  o.inputFile = (tmp / "finger.txt").string();
  o.seconds = seconds;
  o.summary = true;
  testing::internal::CaptureStdout();
  tf::AppHooks hooks;
  hooks.fillSummary = [](tf::Engine& e, tf::Json& s) { ReportProgress(e.Store(), s); };
  const int status = tf::RunHeadless(o, "twofold", hooks);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(status, 0);
  const std::string last = out.substr(out.rfind('{'));
  const auto summary = nlohmann::json::parse(last);
  EXPECT_EQ(summary["outcome"], "won") << last;
  EXPECT_EQ(summary["level"], 2) << last;
  fs::remove_all(tmp);
}

}  // namespace
}  // namespace twofold
