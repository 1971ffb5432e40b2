// The paced finger as the input module receives it: bounded drag speed, taps, the hand's travel.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "tools/autoplay/human_finger.h"

namespace twofold {
namespace {

constexpr float kDt = 1.0f / 60;

TEST(HumanFinger, DragsNoFasterThanAScreenWidthInAThirdOfASecond) {
  tf::Input input;
  input.SetScreenSize(1080, 1920);
  HumanFinger finger(input);
  finger.SetScreen(tf::Vec2(1080, 1920));
  ASSERT_TRUE(finger.Press(tf::Vec2(100, 500), 0));
  input.Sample();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, tf::TouchPhase::Began);
  // Asked to cross the screen at once, it takes about 0.3 s.
  int frames = 0;
  while (input.GetTouch(0).position.x < 999 && frames < 100) {
    finger.DragToward(tf::Vec2(1000, 500), kDt);
    input.Sample();
    ASSERT_EQ(input.GetTouch(0).phase, tf::TouchPhase::Moved);
    EXPECT_LE(input.GetTouch(0).deltaPosition.x, 1080 / 0.3f * kDt + 0.01f);
    ++frames;
  }
  EXPECT_NEAR(frames * kDt, 900 / 1080.0f * 0.3f, 2 * kDt);
  // Stays on the screen whatever it is asked.
  finger.DragToward(tf::Vec2(5000, -300), 1.0f);
  EXPECT_LE(finger.Position().x, 1080);
  EXPECT_GE(finger.Position().y, 0);
}

TEST(HumanFinger, ATapLiftsAfterItsTimeAndTheHandTravelsBeforeTheNextTouch) {
  tf::Input input;
  HumanFinger finger(input);
  finger.SetScreen(tf::Vec2(1080, 1920));
  ASSERT_TRUE(finger.Tap(tf::Vec2(540, 300), 1.0));
  EXPECT_FALSE(finger.Press(tf::Vec2(540, 300), 1.0)) << "a finger already down cannot go down again";
  finger.Advance(1.05);
  EXPECT_TRUE(finger.IsDown());
  finger.Advance(1.08);
  EXPECT_FALSE(finger.IsDown());
  input.Sample();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, tf::TouchPhase::Began);
  input.Sample();
  EXPECT_EQ(input.GetTouch(0).phase, tf::TouchPhase::Ended);
  // 1080 pixels away takes the hand 0.3 s; next to it, the least time up.
  EXPECT_FALSE(finger.CanTouch(tf::Vec2(540, 1380), 1.08 + 0.2));
  EXPECT_TRUE(finger.CanTouch(tf::Vec2(540, 1380), 1.08 + 0.31));
  EXPECT_FALSE(finger.CanTouch(tf::Vec2(545, 300), 1.08 + 0.05));
  EXPECT_TRUE(finger.CanTouch(tf::Vec2(545, 300), 1.08 + 0.11));
}

// A tap stays where it went down, and a lifted finger moves nothing: the game sees a drag only
// while a finger is held.
TEST(HumanFinger, OnlyAHeldFingerDrags) {
  tf::Input input;
  input.SetScreenSize(1080, 1920);
  HumanFinger finger(input);
  finger.SetScreen(tf::Vec2(1080, 1920));
  ASSERT_TRUE(finger.Tap(tf::Vec2(540, 300), 1.0));
  EXPECT_EQ(finger.DragToward(tf::Vec2(900, 300), kDt), tf::Vec2(0)) << "a tap does not slide";
  EXPECT_EQ(finger.Position(), tf::Vec2(540, 300));
  finger.Advance(1.1);
  ASSERT_FALSE(finger.IsDown());
  input.Sample();
  input.Sample();
  EXPECT_EQ(finger.DragToward(tf::Vec2(900, 300), kDt), tf::Vec2(0)) << "a lifted finger does not drag";
  EXPECT_EQ(finger.Position(), tf::Vec2(540, 300));
  input.Sample();
  for (int i = 0; i < input.TouchCount(); ++i) EXPECT_NE(input.GetTouch(i).phase, tf::TouchPhase::Moved);
}

}  // namespace
}  // namespace twofold
