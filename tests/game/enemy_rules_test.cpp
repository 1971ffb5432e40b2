// The spawner's tables and the enemy's health tint, on their own.
#include <gtest/gtest.h>

#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_creator.h"

namespace twofold {
namespace {

TEST(EnemyCreatorTables, CountAndHealthFollowTheLevelBands) {
  struct Case {
    int level, number, health;
  };
  const Case cases[] = {{0, 45, 6},    {1, 45, 9},    {2, 45, 12},   {3, 45, 15},  {4, 70, 17},   {5, 70, 18},
                        {6, 70, 19},   {7, 75, 20},   {8, 75, 21},   {9, 75, 22},  {10, 100, 30}, {11, 101, 31},
                        {12, 102, 30}, {20, 110, 30}, {310, 400, 30},
                        // The count stops at the top of the range instead of wrapping negative.
                        {2147483557, 2147483647, 30}, {2147483647, 2147483647, 30}};
  for (const Case& c : cases) {
    const EnemyCreator::NumberHealth nh = EnemyCreator::NumberHealthFor(c.level);
    EXPECT_EQ(nh.number, c.number) << "level " << c.level;
    EXPECT_EQ(nh.health, c.health) << "level " << c.level;
  }
}

TEST(EnemyCreatorTables, SpeedBandsBreakAfterLevelsTwoFiveAndTen) {
  struct Case {
    int level;
    float step, bonusMin, bonusMax;
  };
  const Case cases[] = {{1, 0.004f, 0.4f, 1.1f},     {2, 0.004f, 0.4f, 1.1f},     {3, 0.0045f, 0.5f, 1.3f},
                        {5, 0.0045f, 0.5f, 1.3f},    {6, 0.00475f, 0.6f, 1.4f},   {10, 0.00475f, 0.6f, 1.4f},
                        {11, 0.00485f, 0.6f, 2.0f},  {40, 0.00485f, 0.6f, 2.0f}};
  for (const Case& c : cases) {
    const EnemyCreator::SpeedBand b = EnemyCreator::SpeedBandFor(c.level);
    EXPECT_FLOAT_EQ(b.step, c.step) << "level " << c.level;
    EXPECT_FLOAT_EQ(b.bonusMin, c.bonusMin) << "level " << c.level;
    EXPECT_FLOAT_EQ(b.bonusMax, c.bonusMax) << "level " << c.level;
  }
  // Index 40 of a level-1 run is 0.16 units per second faster than the first, before its bonus.
  EXPECT_NEAR(EnemyCreator::SpeedBandFor(1).step * 40, 0.16f, 1e-6f);
}

TEST(EnemyTint, RunsFromTheStartingColourToTheDeadOneChannelByChannel) {
  const tf::Color red{0.9f, 0.2f, 0.2f, 1.0f}, dead{0.3f, 0.3f, 0.3f, 0.5f};
  struct Case {
    int health, maxHealth;
    tf::Color expected;
  };
  const Case cases[] = {
      {9, 9, red},                             // never hit
      {5, 10, {0.6f, 0.25f, 0.25f, 0.75f}},    // half the health left: halfway
      {0, 10, dead},                           // killed
      {-4, 10, dead},                          // overkill stays at the dead colour
      {12, 10, red},                           // above its start, clamped
      {3, 0, dead},                            // no health to measure against: dead, not a division by zero
  };
  for (const Case& c : cases) {
    const tf::Color got = EnemyController::TintFor(c.health, c.maxHealth, red, dead);
    EXPECT_NEAR(got.r, c.expected.r, 1e-5f) << c.health << "/" << c.maxHealth;
    EXPECT_NEAR(got.g, c.expected.g, 1e-5f) << c.health << "/" << c.maxHealth;
    EXPECT_NEAR(got.b, c.expected.b, 1e-5f) << c.health << "/" << c.maxHealth;
    EXPECT_NEAR(got.a, c.expected.a, 1e-5f) << c.health << "/" << c.maxHealth;
  }
}

}  // namespace
}  // namespace twofold
