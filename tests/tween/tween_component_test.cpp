// Authored tweens: fields as content sets them, autoplay, play and kill by id, completion events.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/tween/tween_component.h"
#include "tests/tween/tween_test_world.h"

namespace tf {
namespace {

using test::EventSpy;
using test::TweenWorld;

// Builds an authored tween the way the content loader does: fields first, creation at the end.
template <class Setup>
TweenComponent& Author(TweenWorld& w, SceneObject& on, Setup&& setup) {
  // Inside the load bracket the component exists but does not yet act on its fields, so setup can
  // still write id, autoplay and the rest. Once EndLoad has run, the tween can be found by its id
  // without a frame having passed.
  w.world.BeginLoad();
  auto* t = w.world.AddComponent<TweenComponent>(on);
  setup(*t);
  w.world.EndLoad();
  return *t;
}

TEST(TweenComponent, CompletionInvokesItsSceneEventOnceOnTheEndFrame) {
  TweenWorld w;
  SceneObject& camera = w.Make("camera", {0, 10, -10});
  auto* controller = w.world.AddComponent<EventSpy>(w.Make("controller"));
  Author(w, camera, [&](TweenComponent& t) {
    t.property = TweenProperty::LocalEuler;
    t.endValue = {20, 0, 0};
    t.duration = 0.5f;
    t.ease = Ease::OutBack;
    t.id = "cameraRotate";
    t.onComplete = {controller->Bind("HitWith", 7)};
  });
  w.Step(29);  // it starts in its first frame, frame 1, and advances in that frame's tween phase
  EXPECT_EQ(controller->hits, 0);
  w.Step(1);
  EXPECT_EQ(controller->hits, 1);
  EXPECT_EQ(controller->lastArg, 7);
  // The spy stores the world's frame count at the moment of the call: 0.5 s at 60 frames per
  // second is frame 30.
  EXPECT_EQ(controller->hitFrame, 30u);
  EXPECT_NEAR(camera.transform.LocalEuler().x, 20.0f, 1e-3f);
  // Twice the tween's length again, so an event that repeated would show up as a second hit.
  w.Step(60);
  EXPECT_EQ(controller->hits, 1);
}

TEST(TweenComponent, AutoplayOffWaitsForPlayByIdAndPlayWorksBeforeTheFirstFrame) {
  TweenWorld w;
  SceneObject& cam = w.Make("camera", {0, 1, 0});
  SceneObject& badge = w.Make("badge");
  TweenComponent& move = Author(w, cam, [](TweenComponent& t) {
    t.property = TweenProperty::LocalPosition;
    t.endValue = {0, 5, -5};
    t.duration = 0.5f;
    t.id = "cameraMove";
    t.autoplay = false;
  });
  Author(w, badge, [](TweenComponent& t) {
    t.property = TweenProperty::LocalScale;
    t.endValue = {1.2f, 1.2f, 1.2f};
    t.duration = 0.25f;
    t.id = "missionAnimation";
    t.autoplay = false;
  });
  EXPECT_EQ(w.tweens.Play("missionAnimation"), 1);  // the panel refresh plays it before any frame
  // Four times the badge's 0.25 s. The camera's tween has a different id, so it must sit still for
  // the whole second.
  w.Step(60);
  EXPECT_EQ(cam.transform.LocalPosition(), Vec3(0, 1, 0));
  EXPECT_EQ(badge.transform.LocalScale(), Vec3(1.2f));
  // A tween that waits for its first play still counts as active, which is why the Play by id
  // below finds it and returns 1.
  EXPECT_TRUE(move.Tween().IsActive());
  EXPECT_EQ(w.tweens.Play("cameraMove"), 1);
  w.Step(30);
  EXPECT_EQ(cam.transform.LocalPosition(), Vec3(0, 5, -5));
}

TEST(TweenComponent, TheArrowSweepsEndlesslyAndItsSecondIdStopsItWhereItStands) {
  TweenWorld w;
  SceneObject& arrow = w.Make("arrow", {-360, 0, 0});
  Author(w, arrow, [](TweenComponent& t) {
    t.property = TweenProperty::LocalX;
    t.endValue = {360, 0, 0};
    t.duration = 1;
    t.ease = Ease::Linear;
    t.loops = kEndlessLoops;
    t.loopType = LoopType::Yoyo;
    t.id = "arrow";
    t.secondId = "roulette1";
    t.autoplay = false;
  });
  w.tweens.Play("arrow");
  float lo = 0, hi = 0;
  // Each sweep takes 60 frames, so five sweeps end at 360 and the 17 extra frames run back 12
  // units each, to about 156. The kill below thus catches the arrow in mid-sweep, far from either
  // end, where a jump to an end would be noticed.
  for (int f = 0; f < 60 * 5 + 17; ++f) {
    w.Step();
    const float x = arrow.transform.LocalPosition().x;
    ASSERT_GE(x, -360.0f);
    ASSERT_LE(x, 360.0f);
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  EXPECT_LT(lo, -350.0f);
  EXPECT_GT(hi, 350.0f);
  const float chosen = arrow.transform.LocalPosition().x;
  // Only the second id is used here: either id reaches the same tween, and the count is of tweens,
  // not of matching ids.
  EXPECT_EQ(w.tweens.Kill("roulette1"), 1);
  w.Step(30);
  EXPECT_EQ(arrow.transform.LocalPosition().x, chosen);
}

TEST(TweenComponent, ItsTargetFieldPicksAnotherObjectAndRelativeLoopsAddUp) {
  TweenWorld w;
  SceneObject& holder = w.Make("holder");
  SceneObject& mover = w.Make("mover", {1, 0, 0});
  Author(w, holder, [&](TweenComponent& t) {
    t.target = &mover;
    t.property = TweenProperty::LocalPosition;
    t.endValue = {2, 0, 0};
    t.relative = true;
    t.duration = 0.25f;
    t.loops = 2;
    t.loopType = LoopType::Yoyo;
  });
  // The relative end is 1 + 2 = 3. Frame 8 of the first 15-frame loop lies on the way out, so x is
  // above 1 while the holder, which only carries the component, stays put.
  w.Step(8);
  EXPECT_GT(mover.transform.LocalPosition().x, 1.0f);
  EXPECT_EQ(holder.transform.LocalPosition(), Vec3(0));
  w.Step(30);
  EXPECT_EQ(mover.transform.LocalPosition(), Vec3(1, 0, 0));  // yoyo twice: back where it began
}

TEST(TweenComponent, PlayAfterTheEndStartsAFreshRunAndDestructionStopsIt) {
  TweenWorld w;
  SceneObject& o = w.Make("o");
  auto* spy = w.world.AddComponent<EventSpy>(w.Make("spy"));
  TweenComponent& t = Author(w, o, [&](TweenComponent& c) {
    c.property = TweenProperty::LocalY;
    c.endValue = {0, 1, 0};
    c.relative = true;
    c.duration = 0.1f;
    c.onComplete = {spy->Bind("Hit")};
  });
  w.Step(8);
  EXPECT_EQ(o.transform.LocalPosition().y, 1.0f);
  EXPECT_FALSE(t.Tween().IsActive());
  // The first tween is gone, so this run reads its start anew. Being relative, it goes from y = 1
  // to 2 instead of repeating 0 to 1.
  t.Play();
  w.Step(6);
  EXPECT_EQ(o.transform.LocalPosition().y, 2.0f);
  EXPECT_EQ(spy->hits, 2);
  t.Play();
  w.Step(2);
  // Two of the six frames have run. Left alone, this third run would reach y = 3 and raise a third
  // hit.
  w.world.Destroy(&t);
  w.Step(10);
  EXPECT_LT(o.transform.LocalPosition().y, 3.0f);
  EXPECT_EQ(spy->hits, 2);
  EXPECT_EQ(w.tweens.ActiveCount(), 0u);
}

TEST(TweenComponent, ADestroyedTargetEndsItSilently) {
  TweenWorld w;
  SceneObject& holder = w.Make("holder");
  SceneObject& mover = w.Make("mover");
  // The spy and the component sit on the holder, which survives, so a missing hit can only come
  // from the mover's destruction.
  auto* spy = w.world.AddComponent<EventSpy>(holder);
  Author(w, holder, [&](TweenComponent& t) {
    t.target = &mover;
    t.endValue = {3, 3, 3};
    t.duration = 0.5f;
    t.onComplete = {spy->Bind("Hit")};
  });
  w.Step(5);
  w.world.Destroy(&mover);
  w.Step(60);
  EXPECT_EQ(spy->hits, 0);
  EXPECT_EQ(w.tweens.ActiveCount(), 0u);
}

}  // namespace
}  // namespace tf
