// The ease curves' formulas.
#include "platform/tween/ease.h"

#include <cmath>
#include <numbers>

namespace tf {
namespace {

// Computes eased progress from linear progress with one closed formula per curve. EaseValue
// settles the two ends first and then picks the formula, so the formulas only see t strictly
// between 0 and 1. In-out curves run a scaled in curve up to 0.5 and its mirror after that, and
// the bounce curves are all derived from OutBounce. Nothing is stored between calls.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;              // overshoot of the back curves (about 10 %)
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2 * kPi / 3;        // one period every 0.3 of the tween
constexpr float kElasticInOut = 2 * kPi / 4.5f;

// Four parabolas that meet at height 1. As n equals d squared, the first reaches 1 at t = 1/d; the
// second starts there at 0.25 + 0.75 = 1 and dips to 0.75. The later dips reach 0.9375 and
// 0.984375. Changing n, d or an offset alone opens a gap at a seam.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Needs n of at least 1, as the result starts at x: n = 3 multiplies twice.
float Pow(float x, int n) {
  float r = x;
  for (int i = 1; i < n; ++i) r *= x;
  return r;
}

// In-out of a power curve: the in curve on the first half, its mirror on the second.
float InOutPow(float t, int n) {
  // With n = 3, t = 0.25 gives 0.5 cubed / 2 = 0.0625, and t = 0.75 gives 1 - 0.0625 = 0.9375.
  if (t < 0.5f) return Pow(2 * t, n) / 2;
  return 1 - Pow(-2 * t + 2, n) / 2;
}

}  // namespace

// The first test is written as a negation so that NaN, which fails every comparison, gives 0 as
// well.
float EaseValue(Ease ease, float t) {
  // The ends are exact for every curve, so a tween that ends lands on its end value.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      const float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic: return InOutPow(t, 3);
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: {
      const float u = 1 - t;
      return 1 - u * u * u * u;
    }
    case Ease::InOutQuart: return InOutPow(t, 4);
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: {
      const float u = 1 - t;
      return 1 - u * u * u * u * u;
    }
    case Ease::InOutQuint: return InOutPow(t, 5);
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    // Near t = 0 this is about 0.001, not 0; the exact 0 comes from the check at the top. OutExpo
    // likewise stops about 0.001 short of 1.
    case Ease::InExpo: return std::exp2(10 * t - 10);
    case Ease::OutExpo: return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                      : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
      return t < 0.5f ? (4 * t * t * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                      : ((2 * t - 2) * (2 * t - 2) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
    // Close to t = 1 the sine's argument nears -0.75 * kElastic, a quarter turn back, so the sine
    // is -1 and the result meets 1.
    case Ease::InElastic: return -std::exp2(10 * t - 10) * std::sin((t * 10 - 10.75f) * kElastic);
    case Ease::OutElastic: return std::exp2(-10 * t) * std::sin((t * 10 - 0.75f) * kElastic) + 1;
    case Ease::InOutElastic:
      return t < 0.5f ? -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * kElasticInOut)) / 2
                      : (std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * kElasticInOut)) / 2 + 1;
    // OutBounce played backwards and upside down.
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached only by a value outside the enumerators, which then acts as linear.
  return t;
}

}  // namespace tf
