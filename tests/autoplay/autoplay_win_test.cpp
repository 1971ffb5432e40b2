// The bot wins level 1 on the real main scene: the squad reaches the road's end, the last enemy
// dies and the finale carries the level to its win.
#include <gtest/gtest.h>

#include "tests/autoplay/bot_run.h"

namespace twofold {
namespace {

TEST(AutoplayWin, LevelOneIsWon) {
  test::BotRun run;
  run.seed = 1;
  run.levels = 1;
  run.seconds = 180;
  ASSERT_EQ(run.Run(), 0);
  ASSERT_EQ(run.plays.size(), 1u) << "the level play ended within the time";
  EXPECT_EQ(run.plays[0]["level"], 1);
  EXPECT_EQ(run.plays[0]["outcome"], "won") << run.plays[0].dump();
}

}  // namespace
}  // namespace twofold
