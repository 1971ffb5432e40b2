// The bot wins level 1 on the real main scene: the squad reaches the road's end, the last enemy
// dies and the finale carries the level to its win, in the time a level of this kind lasts.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace twofold
