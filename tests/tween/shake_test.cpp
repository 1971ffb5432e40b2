// Shakes and punches of a local scale: bounded, lively, and back exactly at rest when they end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "tests/tween/tween_test_world.h"

namespace tf {
namespace {

using test::TweenWorld;

float MaxAbs(const Vec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

struct ShakeCase {
  const char* name;
  float duration;
  Vec3 strength;
  int vibrato;
  float randomness;
  bool fadeOut;
  Ease ease;
};

TEST(TweenShake, StaysWithinItsStrengthMovesAndReturnsExactlyToRest) {
  const ShakeCase cases[] = {
      {"the chest's safe box", 0.3f, Vec3(0.1f), 10, 90, true, Ease::OutQuart},
      {"no fade, linear", 0.5f, Vec3(0.2f, 0.05f, 0), 20, 180, false, Ease::Linear},
      {"no vibrato still swings once", 0.2f, Vec3(0.1f), 0, 0, true, kDefaultEase},
      {"back ease turns round mid-way", 0.4f, Vec3(0.1f), 10, 45, true, Ease::InOutBack},
  };
  for (const ShakeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TweenWorld w;
    SceneObject& box = w.Make("box");
    const Vec3 rest(0.3f, 0.31f, 0.29f);
    box.transform.SetLocalScale(rest);
    bool done = false;
    w.tweens.ShakeScale(box, c.duration, c.strength, c.vibrato, c.randomness, c.fadeOut)
        .SetEase(c.ease)
        .OnComplete([&done] { done = true; });
    float largest = 0;
    int frames = 0;
    while (!done && frames < 200) {
      w.Step();
      ++frames;
      const Vec3 offset = box.transform.LocalScale() - rest;
      for (int a = 0; a < 3; ++a) EXPECT_LE(std::fabs(offset[a]), c.strength[a] + 1e-6f) << "frame " << frames;
      if (!done) largest = std::max(largest, MaxAbs(offset));
    }
    EXPECT_EQ(frames, static_cast<int>(std::ceil(c.duration * 60 - 1e-3f)));
    EXPECT_GT(largest, 0.3f * MaxAbs(c.strength));  // it visibly shook
    EXPECT_EQ(box.transform.LocalScale(), rest);
  }
}

TEST(TweenShake, TwoShakesDifferAndARewoundShakeReplaysTheSameMotion) {
  TweenWorld w;
  SceneObject& a = w.Make("a");
  SceneObject& b = w.Make("b");
  TweenHandle ha = w.tweens.ShakeScale(a, 0.5f, Vec3(0.1f));
  w.tweens.ShakeScale(b, 0.5f, Vec3(0.1f));
  w.Step(4);
  const Vec3 first = a.transform.LocalScale();
  EXPECT_NE(first, b.transform.LocalScale());
  w.Step(5);
  ha.Rewind().Play();
  EXPECT_EQ(a.transform.LocalScale(), Vec3(1));
  w.Step(4);
  EXPECT_EQ(a.transform.LocalScale(), first);
}

TEST(TweenShake, TheChestPatternRewindsOnCompletionAndAnOpeningKillLeavesTheRestScale) {
  // A hit shakes the safe box; its completion rewinds the box's tweens. The opening hit kills them
  // and sets the opened scale, which must survive the shake's would-be end.
  TweenWorld w;
  SceneObject& box = w.Make("safebox");
  box.transform.SetLocalScale(Vec3(0.3f));
  bool opened = false;
  int completions = 0;
  auto hit = [&] {
    w.tweens.ShakeScale(box, 0.3f, Vec3(0.1f), 10, 90, true).SetEase(Ease::OutQuart).OnComplete([&] {
      ++completions;
      w.tweens.Rewind(box);
      if (opened) box.transform.SetLocalScale(Vec3(0.3f));
    });
  };
  hit();
  w.Step(30);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(box.transform.LocalScale(), Vec3(0.3f));
  EXPECT_EQ(w.tweens.ActiveCount(), 0u);  // the rewound, completing shake still ended

  hit();
  w.Step(5);
  opened = true;  // the opening hit, mid-shake
  EXPECT_EQ(w.tweens.Kill(box), 1);
  box.transform.SetLocalScale(Vec3(0.3f));
  w.Step(30);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(box.transform.LocalScale(), Vec3(0.3f));
}

TEST(TweenPunch, OvershootsTowardThePunchSwingsBackAndEndsAtRest) {
  TweenWorld w;
  SceneObject& o = w.Make("o");
  const Vec3 rest(2);
  o.transform.SetLocalScale(rest);
  w.tweens.PunchScale(o, Vec3(0.3f), 0.5f, 4, 1).SetEase(Ease::Linear);
  float highest = 0, lowest = 0;
  for (int f = 0; f < 29; ++f) {
    w.Step();
    const float d = o.transform.LocalScale().x - 2;
    highest = std::max(highest, d);
    lowest = std::min(lowest, d);
  }
  EXPECT_NEAR(highest, 0.3f, 0.01f);         // the first swing reaches the punch
  EXPECT_LT(lowest, -0.15f);                 // and it swings through to the other side
  EXPECT_GT(lowest, -0.3f * 0.75f - 0.01f);  // smaller than the first
  w.Step();
  EXPECT_EQ(o.transform.LocalScale(), rest);
}

}  // namespace
}  // namespace tf
