// Ease curves against their textbook values, their exact ends and the in/out mirror relations.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/ease.h"

namespace tf {
namespace {

struct EaseCase {
  Ease ease;
  float half;  // value at t = 0.5, worked out by hand from the curve's formula
};

const EaseCase kCases[] = {
    {Ease::Linear, 0.5f},
    {Ease::InQuad, 0.25f},          {Ease::OutQuad, 0.75f},          {Ease::InOutQuad, 0.5f},
    {Ease::InCubic, 0.125f},        {Ease::OutCubic, 0.875f},        {Ease::InOutCubic, 0.5f},
    {Ease::InQuart, 0.0625f},       {Ease::OutQuart, 0.9375f},       {Ease::InOutQuart, 0.5f},
    {Ease::InQuint, 0.03125f},      {Ease::OutQuint, 0.96875f},      {Ease::InOutQuint, 0.5f},
    {Ease::InSine, 0.29289322f},    {Ease::OutSine, 0.70710678f},    {Ease::InOutSine, 0.5f},   // 1 - cos 45°, sin 45°
    {Ease::InExpo, 0.03125f},       {Ease::OutExpo, 0.96875f},       {Ease::InOutExpo, 0.5f},   // 2^-5
    {Ease::InCirc, 0.13397460f},    {Ease::OutCirc, 0.86602540f},    {Ease::InOutCirc, 0.5f},   // 1 - √0.75, √0.75
    {Ease::InBack, -0.08769750f},   {Ease::OutBack, 1.08769750f},    {Ease::InOutBack, 0.5f},   // s = 1.70158
    {Ease::InElastic, -0.015625f},  {Ease::OutElastic, 1.015625f},   {Ease::InOutElastic, 0.5f},
    {Ease::InBounce, 0.234375f},    {Ease::OutBounce, 0.765625f},    {Ease::InOutBounce, 0.5f},
};

TEST(TweenEase, EveryCurveStartsAtZeroEndsAtOneAndHasItsTextbookMidpoint) {
  ASSERT_EQ(std::size(kCases), EnumNames<Ease>::names.size());  // the table covers every curve
  for (const EaseCase& c : kCases) {
    SCOPED_TRACE(EnumNames<Ease>::names[static_cast<int>(c.ease)]);
    EXPECT_EQ(EaseValue(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(c.ease, 1.0f), 1.0f);
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.half, 1e-5f);
  }
}

TEST(TweenEase, ProgressOutsideTheRunIsClampedToTheEnds) {
  for (const EaseCase& c : kCases) {
    EXPECT_EQ(EaseValue(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(c.ease, 7.0f), 1.0f);
  }
}

// Every "out" curve is its "in" curve turned half round, and every in-out curve is point-symmetric
// about its middle; a sign or offset slip in one branch breaks these at other points than 0.5.
TEST(TweenEase, OutMirrorsInAndInOutIsSymmetric) {
  for (int family = 0; family < 10; ++family) {
    const auto in = static_cast<Ease>(1 + family * 3);
    const auto out = static_cast<Ease>(2 + family * 3);
    const auto inOut = static_cast<Ease>(3 + family * 3);
    SCOPED_TRACE(EnumNames<Ease>::names[static_cast<int>(in)]);
    for (float t : {0.1f, 0.2f, 0.3f, 0.37f, 0.45f, 0.6f, 0.8f, 0.95f}) {
      EXPECT_NEAR(EaseValue(out, t), 1 - EaseValue(in, 1 - t), 1e-5f) << "t=" << t;
      EXPECT_NEAR(EaseValue(inOut, t) + EaseValue(inOut, 1 - t), 1.0f, 1e-5f) << "t=" << t;
      // The first half of in-out is the in curve squeezed into half the time and height (back and
      // elastic use their own in-out constants).
      const bool ownConstants = in == Ease::InBack || in == Ease::InElastic;
      if (t < 0.5f && !ownConstants) {
        EXPECT_NEAR(EaseValue(inOut, t), EaseValue(in, 2 * t) / 2, 2e-5f) << "t=" << t;
      }
    }
  }
}

TEST(TweenEase, BackOvershootsAboutTenPercentAndQuarticIsSteeperThanQuadratic) {
  float peak = 0;
  for (int i = 0; i <= 1000; ++i) peak = std::max(peak, EaseValue(Ease::OutBack, i / 1000.0f));
  EXPECT_NEAR(peak, 1.1f, 0.005f);
  for (float t : {0.1f, 0.3f, 0.6f}) EXPECT_GT(EaseValue(Ease::OutQuart, t), EaseValue(Ease::OutQuad, t));
}

}  // namespace
}  // namespace tf
