// The bot wins level 1 on the real main scene: the squad reaches the road's end, the last enemy
// dies and the finale carries the level to its win, in the time a level of this kind lasts. A
// scripted finger wins the first levels too.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/autoplay/bot_run.h"

namespace twofold {
namespace {

TEST(AutoplayWin, LevelOneIsWon) {
  for (const int seed : {1, 2, 3}) {
    SCOPED_TRACE(seed);
    test::BotRun run;
    run.seed = seed;
    run.levels = 1;
    run.seconds = 180;
    ASSERT_EQ(run.Run(), 0);
    ASSERT_EQ(run.plays.size(), 1u) << "the level play ended within the time";
    EXPECT_EQ(run.plays[0]["level"], 1);
    EXPECT_EQ(run.plays[0]["outcome"], "won") << run.plays[0].dump();
    const double seconds = run.plays[0]["seconds"];
    EXPECT_GE(seconds, 30.0) << "a level lasts at least half a minute";
    EXPECT_LE(seconds, 60.0) << "a level lasts at most a minute";
  }
}

// A finger that taps start, holds down and sweeps the crosshair across the road ahead of the squad,
// then collects the base reward, wins the first three levels: a first-time player can.
TEST(AutoplayWin, AFingerSweepingTheRoadWinsTheFirstThreeLevels) {
  test::BotRun run;
  run.input = "tests/autoplay/finger_levels_1_to_3.txt";
  run.levels = 3;
  run.seconds = 200;
  ASSERT_EQ(run.Run(), 0);
  ASSERT_EQ(run.plays.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(run.plays[k]["level"], k + 1) << run.plays[k].dump();
    EXPECT_EQ(run.plays[k]["outcome"], "won") << run.plays[k].dump();
  }
}

}  // namespace
}  // namespace twofold
