// Completion callbacks that create, play and kill tweens, their own included, while the system runs.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/scene_object.h"
#include "tests/tween/tween_test_world.h"

namespace tf {
namespace {

using test::TweenWorld;

TEST(TweenCallbacks, AChainedTweenStartsFromTheExactEndAndFirstMovesTheNextFrame) {
  // The hit punch of a block: up to 1.15 of the rest size, then back, each 0.075 s.
  TweenWorld w;
  SceneObject& model = w.Make("model");
  const Vec3 rest(0.8f);
  model.transform.SetLocalScale(rest);
  bool back = false;
  w.tweens.Scale(model, rest * 1.15f, 0.075f).OnComplete([&] {
    w.tweens.Scale(model, rest, 0.075f).OnComplete([&] { back = true; });
  });
  w.Step(5);  // 0.0833 s: the first tween has ended
  EXPECT_EQ(model.transform.LocalScale(), rest * 1.15f);
  EXPECT_EQ(w.tweens.ActiveCount(), 1u);
  w.Step(4);
  EXPECT_FALSE(back);
  w.Step(1);  // 5 frames after the first ended
  EXPECT_TRUE(back);
  EXPECT_EQ(model.transform.LocalScale(), rest);
}

TEST(TweenCallbacks, ACallbackMayKillOrRewindItsOwnTweenAndTheSlotIsStillFreedOnce) {
  TweenWorld w;
  SceneObject& o = w.Make("o");
  int calls = 0;
  TweenHandle self;
  self = w.tweens.MoveLocalX(o, 3, 0.1f).SetId("self").OnComplete([&] {
    ++calls;
    self.Kill();
    w.tweens.Kill("self");
    self.Rewind();
  });
  w.Step(6);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(self.IsActive());
  EXPECT_EQ(w.tweens.ActiveCount(), 0u);
  // The slot came back exactly once: two new tweens get two different slots and both run.
  SceneObject& p = w.Make("p");
  w.tweens.MoveLocalX(o, 1, 0.1f);
  w.tweens.MoveLocalX(p, 1, 0.1f);
  w.Step(6);
  EXPECT_EQ(o.transform.LocalPosition().x, 1.0f);
  EXPECT_EQ(p.transform.LocalPosition().x, 1.0f);
}

TEST(TweenCallbacks, KillingALaterTweenOfTheSameFrameStopsItBeforeItsUpdate) {
  TweenWorld w;
  SceneObject& a = w.Make("a");
  SceneObject& b = w.Make("b");
  std::vector<char> completed;
  w.tweens.MoveLocalX(a, 1, 0.1f).OnComplete([&] {
    completed.push_back('a');
    w.tweens.Kill(b);
  });
  w.tweens.MoveLocalX(b, 1, 0.1f).OnComplete([&] { completed.push_back('b'); });
  w.Step(10);
  EXPECT_EQ(completed, std::vector<char>{'a'});
  EXPECT_LT(b.transform.LocalPosition().x, 1.0f);  // its last update never ran
}

TEST(TweenCallbacks, ACallbackMayPlayPausedTweensAndStartManyNewOnes) {
  TweenWorld w;
  SceneObject& arrow = w.Make("arrow", {-360, 0, 0});
  w.tweens.MoveLocalX(arrow, 360, 1).SetId("arrow").SetLoops(kEndlessLoops, LoopType::Yoyo).Pause();
  std::vector<SceneObject*> coins;
  for (int i = 0; i < 600; ++i) coins.push_back(&w.Make("coin"));
  SceneObject& panel = w.Make("panel");
  int landed = 0;
  w.tweens.MoveLocalY(panel, 1, 0.05f).OnComplete([&] {
    w.tweens.Play("arrow");
    // More tweens than the pool holds so far: its slots must not move under the running update.
    for (SceneObject* c : coins) w.tweens.MoveLocalY(*c, 2, 0.05f).OnComplete([&landed] { ++landed; });
  });
  w.Step(3);
  EXPECT_EQ(arrow.transform.LocalPosition().x, -360.0f);  // played during the phase: moves next frame
  EXPECT_EQ(coins.front()->transform.LocalPosition().y, 0.0f);
  w.Step(3);
  EXPECT_GT(arrow.transform.LocalPosition().x, -360.0f);
  EXPECT_EQ(landed, 600);
  for (SceneObject* c : coins) ASSERT_EQ(c->transform.LocalPosition().y, 2.0f);
}

TEST(TweenCallbacks, ARestartedTweenInItsOwnCallbackRunsAgain) {
  // A pulse that re-arms itself, as a crosshair does after every shot.
  TweenWorld w;
  SceneObject& o = w.Make("o");
  int pulses = 0;
  struct Pulse {
    TweenWorld* w;
    SceneObject* o;
    int* pulses;
    void operator()() const {
      if (++*pulses < 3) w->tweens.MoveLocalX(*o, static_cast<float>(*pulses) + 1, 0.05f).OnComplete(*this);
    }
  };
  w.tweens.MoveLocalX(o, 1, 0.05f).OnComplete(Pulse{&w, &o, &pulses});
  w.Step(3);
  EXPECT_EQ(pulses, 1);
  w.Step(3);
  EXPECT_EQ(pulses, 2);
  w.Step(3);
  EXPECT_EQ(pulses, 3);
  EXPECT_EQ(o.transform.LocalPosition().x, 3.0f);
  EXPECT_EQ(w.tweens.ActiveCount(), 0u);
}

}  // namespace
}  // namespace tf
