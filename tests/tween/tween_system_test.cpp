// Transform and value tweens: exact ends, timing, delays, loops, ids, rewind, targets that die.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/scene_object.h"
#include "tests/tween/tween_test_world.h"

namespace tf {
namespace {

using test::TweenWorld;

TEST(TweenSystem, EveryEaseLandsExactlyOnTheEndValueOnTheFrameTheDurationIsReached) {
  // The index is cast straight to Ease, so this relies on the enumerators counting up from 0 in
  // the order of the names table.
  for (std::size_t e = 0; e < EnumNames<Ease>::names.size(); ++e) {
    SCOPED_TRACE(EnumNames<Ease>::names[e]);
    TweenWorld w;
    SceneObject& o = w.Make("o", {0.3f, -1.7f, 2.9f});
    // Most of these decimals have no exact float form, so an end that was merely interpolated
    // could miss by a rounding error and fail the exact comparison below.
    const Vec3 end{1.1f, 2.2f, -3.3f};
    bool done = false;
    w.tweens.MoveLocal(o, end, 0.5f).SetEase(static_cast<Ease>(e)).OnComplete([&done] { done = true; });
    w.Step(29);
    EXPECT_FALSE(done);
    w.Step(1);  // 30 frames of 1/60 s
    EXPECT_TRUE(done);
    EXPECT_EQ(o.transform.LocalPosition(), end);
    EXPECT_EQ(w.tweens.ActiveCount(), 0u);
  }
}

TEST(TweenSystem, EachTransformPropertyEndsExactlyAndSingleAxesLeaveTheOthersAlone) {
  TweenWorld w;
  SceneObject& parent = w.Make("parent", {5, 0, 0});
  SceneObject& world = w.Make("world");
  SceneObject& local = w.Make("local", {1, 1, 1}, &parent);
  SceneObject& axis = w.Make("axis", {1, 2, 3});
  SceneObject& scaled = w.Make("scaled");
  w.tweens.Move(world, {3, 4, 5}, 0.25f);
  w.tweens.MoveLocal(local, {-1, 0, 2}, 0.25f);
  w.tweens.MoveLocalY(axis, 0.5f, 0.25f).SetEase(Ease::Linear);
  w.tweens.Scale(scaled, 1.15f, 0.25f);
  // A third of the 15 frames, so the axis tween is still running when x and z are changed under
  // it.
  w.Step(5);
  // Something else moves x and z of the axis tween's object meanwhile: the tween keeps to y.
  axis.transform.SetLocalPosition({7, axis.transform.LocalPosition().y, 9});
  w.Step(10);
  EXPECT_EQ(world.transform.Position(), Vec3(3, 4, 5));
  EXPECT_EQ(local.transform.LocalPosition(), Vec3(-1, 0, 2));
  // The parent stands at x = 5, so local x = -1 is world x = 4. MoveLocal works in the parent's
  // space, while Move above sets the world position.
  EXPECT_EQ(local.transform.Position(), Vec3(4, 0, 2));
  EXPECT_EQ(axis.transform.LocalPosition(), Vec3(7, 0.5f, 9));
  EXPECT_EQ(scaled.transform.LocalScale(), Vec3(1.15f));
}

TEST(TweenSystem, RotationTakesTheShortWayRoundUnlessRelative) {
  TweenWorld w;
  SceneObject& a = w.Make("a");
  SceneObject& b = w.Make("b");
  a.transform.SetLocalEuler({0, 350, 0});
  w.tweens.RotateLocal(a, {0, 10, 0}, 0.5f).SetEase(Ease::Linear);
  w.tweens.RotateLocal(b, {0, 270, 0}, 0.5f).SetEase(Ease::Linear).SetRelative();
  // Folds the difference into 0 to 180 degrees, so 359.9 counts as 0.1 away from 0 and not as
  // almost a full turn.
  auto yawDistance = [](float y, float expected) {
    const float d = std::fmod(std::fabs(y - expected), 360.0f);
    return std::min(d, 360 - d);
  };
  // From 350 to 10 the short way is 20 degrees through 0. The relative 270 must not be shortened
  // to -90, which would put b at 315 here instead of 135.
  w.Step(15);
  // Halfway: a has turned 10° and stands at 0 (the long way would be at 180); b has done half of 270°.
  EXPECT_LT(yawDistance(a.transform.LocalEuler().y, 0), 0.5f) << a.transform.LocalEuler().y;
  EXPECT_LT(yawDistance(b.transform.LocalEuler().y, 135), 0.5f) << b.transform.LocalEuler().y;
  w.Step(15);
  // A quaternion and its negative describe the same rotation, so the absolute dot product is
  // compared: it is 1 when both rotations agree, whichever sign came out.
  EXPECT_NEAR(std::abs(glm::dot(a.transform.LocalRotation(), QuatFromEuler({0, 10, 0}))), 1.0f, 1e-5f);
  EXPECT_NEAR(std::abs(glm::dot(b.transform.LocalRotation(), QuatFromEuler({0, 270, 0}))), 1.0f, 1e-5f);
}

TEST(TweenSystem, DelayHoldsTheStartAndTheStartValueIsReadWhenTheDelayEnds) {
  TweenWorld w;
  SceneObject& o = w.Make("o");
  w.tweens.MoveLocalX(o, 10, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear);
  w.Step(5);
  EXPECT_EQ(o.transform.LocalPosition().x, 0.0f);
  o.transform.SetLocalPosition({6, 0, 0});  // moved by someone else during the delay
  w.Step(9);
  EXPECT_EQ(o.transform.LocalPosition().x, 6.0f);  // frame 14: still waiting
  w.Step(16);                                      // 0.25 s of delay + 0.25 s of run
  // The run starts from the 6 found at the end of the delay: half of the way to 10 gives 6 + 4 *
  // 0.5 = 8. A start captured at creation would give 5.
  EXPECT_NEAR(o.transform.LocalPosition().x, 8.0f, 0.01f);
  w.Step(14);
  EXPECT_NE(o.transform.LocalPosition().x, 10.0f);
  w.Step(1);  // frame 45 = delay + duration
  EXPECT_EQ(o.transform.LocalPosition().x, 10.0f);
}

TEST(TweenSystem, RelativeEndValuesAreOffsetsFromTheStart) {
  TweenWorld w;
  SceneObject& o = w.Make("o", {2, 0, 0});
  w.tweens.MoveLocal(o, {1, -1, 0}, 0.25f).SetRelative();
  w.Step(15);
  EXPECT_EQ(o.transform.LocalPosition(), Vec3(3, -1, 0));
}

struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  int frame;       // after this many frames of 1/60 s (loops of 0.25 s = 15 frames)
  float expected;  // local x, from 0 toward 4, linear
  bool complete;
};

TEST(TweenSystem, LoopsRestartOrYoyoAndCompleteOnceAfterTheLast) {
  // Linear motion over 15 frames a loop: frame 21 is 6 frames into loop two, 6 / 15 * 4 = 1.6 for
  // a restart and 4 - 1.6 = 2.4 for a yoyo on its way back. After 41 endless yoyo loops the next
  // one also runs back, hence 2.4 again.
  const LoopCase cases[] = {
      {"restart mid second loop", 3, LoopType::Restart, 21, 1.6f, false},
      {"restart ends on the end value", 3, LoopType::Restart, 45, 4.0f, true},
      {"yoyo comes back in the second loop", 2, LoopType::Yoyo, 21, 2.4f, false},
      {"yoyo with an even count ends at the start", 2, LoopType::Yoyo, 30, 0.0f, true},
      {"yoyo with an odd count ends at the end", 3, LoopType::Yoyo, 45, 4.0f, true},
      {"endless yoyo keeps going", kEndlessLoops, LoopType::Yoyo, 15 * 41 + 6, 4.0f - 1.6f, false},
      {"endless restart keeps going", kEndlessLoops, LoopType::Restart, 15 * 40 + 6, 1.6f, false},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    TweenWorld w;
    SceneObject& o = w.Make("o");
    int completions = 0;
    w.tweens.MoveLocalX(o, 4, 0.25f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
    w.Step(c.frame);
    EXPECT_NEAR(o.transform.LocalPosition().x, c.expected, 1e-3f);
    // Inside a loop the value is interpolated and needs the tolerance; a completed tween must land
    // on its last value exactly.
    if (c.complete) {
      EXPECT_EQ(o.transform.LocalPosition().x, c.expected);
    }
    EXPECT_EQ(completions, c.complete ? 1 : 0);
    w.Step(60);
    // This reads any count above zero as finite, so kEndlessLoops must not be positive.
    EXPECT_EQ(completions, c.loops > 0 ? 1 : 0);  // finite loops end once, endless ones never
  }
}

TEST(TweenSystem, CompletionsOfOneFrameRunInCreationOrderAfterEveryUpdate) {
  TweenWorld w;
  SceneObject& a = w.Make("a");
  SceneObject& b = w.Make("b");
  std::vector<std::string> order;
  std::vector<std::uint64_t> frames;
  auto note = [&](const char* what) {
    order.emplace_back(what);
    frames.push_back(w.world.GetTime().frameCount);
  };
  // Three tweens reach 0.5 s by different routes: one plain run, 0.25 s of delay plus 0.25 s of
  // run, and two loops of 0.25 s. They tie on frame 30, so only creation order can separate them,
  // while the short one made last still completes first, on frame 6.
  w.tweens.MoveLocalX(a, 1, 0.5f).OnComplete([&] { note("a"); });
  w.tweens.MoveLocalY(b, 1, 0.25f).SetDelay(0.25f).OnComplete([&] { note("b-delayed"); });
  w.tweens.MoveLocalZ(a, 1, 0.25f).SetLoops(2).OnComplete([&] { note("a-looped"); });
  w.tweens.MoveLocalZ(b, 1, 0.1f).OnComplete([&] { note("b-short"); });
  w.Step(40);
  EXPECT_EQ(order, (std::vector<std::string>{"b-short", "a", "b-delayed", "a-looped"}));
  EXPECT_EQ(frames, (std::vector<std::uint64_t>{6, 30, 30, 30}));
}

TEST(TweenSystem, KillByIdStopsWhereItStandsWithoutCompletion) {
  TweenWorld w;
  SceneObject& a = w.Make("a");
  SceneObject& b = w.Make("b");
  int completions = 0;
  w.tweens.MoveLocalX(a, 10, 1).SetId("roulette1").OnComplete([&] { ++completions; });
  w.tweens.MoveLocalY(a, 10, 1).SetId("other").OnComplete([&] { ++completions; });
  w.tweens.MoveLocalX(b, 10, 1).SetId("roulette1").OnComplete([&] { ++completions; });
  w.Step(20);
  const float ax = a.transform.LocalPosition().x;
  EXPECT_GT(ax, 0.0f);
  // The id matches across targets, taking one tween of a and the one of b. The y tween of a shares
  // the target but not the id, and it supplies the single completion counted below.
  EXPECT_EQ(w.tweens.Kill("roulette1"), 2);
  // An id that no tween carries is an ordinary case and gives a count of 0.
  EXPECT_EQ(w.tweens.Kill("never-used"), 0);
  w.Step(60);
  EXPECT_EQ(a.transform.LocalPosition().x, ax);
  EXPECT_EQ(a.transform.LocalPosition().y, 10.0f);  // the other id ran on
  EXPECT_EQ(completions, 1);
}

TEST(TweenSystem, PlayByIdStartsOnlyPausedTweensWithThatId) {
  TweenWorld w;
  SceneObject& cam = w.Make("camera");
  SceneObject& other = w.Make("other");
  int completions = 0;
  w.tweens.MoveLocal(cam, {0, 5, -5}, 0.5f).SetId("cameraMove").OnComplete([&] { ++completions; }).Pause();
  w.tweens.MoveLocal(other, {1, 0, 0}, 0.5f).SetId("cameraRotate").Pause();
  // Three times the duration passes while paused. None of it may count towards the run, or the
  // Play below would jump ahead.
  w.Step(90);
  EXPECT_EQ(cam.transform.LocalPosition(), Vec3(0));
  EXPECT_EQ(w.tweens.Play("cameraMove"), 1);
  EXPECT_EQ(w.tweens.Play("cameraMove"), 0);  // already playing
  w.Step(10);
  EXPECT_EQ(w.tweens.Pause("cameraMove"), 1);
  const Vec3 held = cam.transform.LocalPosition();
  w.Step(20);
  EXPECT_EQ(cam.transform.LocalPosition(), held);
  EXPECT_EQ(w.tweens.Play("cameraMove"), 1);  // resumes where it was held
  // The 10 frames before the pause and these 19 make 29 of 30. The 20 frames spent on hold do not
  // count, so completion is due one frame later.
  w.Step(19);
  EXPECT_EQ(completions, 0);
  w.Step(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(cam.transform.LocalPosition(), Vec3(0, 5, -5));
  EXPECT_EQ(other.transform.LocalPosition(), Vec3(0));
}

TEST(TweenSystem, RewindRestoresStartValuesPausesAndReplaysTheDelay) {
  TweenWorld w;
  SceneObject& box = w.Make("box");
  box.transform.SetLocalScale(Vec3(0.3f));
  int completions = 0;
  w.tweens.MoveLocal(box, {10, 0, 0}, 0.5f).SetDelay(0.1f).SetId("box").OnComplete([&] { ++completions; });
  w.tweens.Scale(box, 0.6f, 0.5f).SetId("box");
  // The move has used up its 6 frames of delay and run for 14, so both tweens have captured a
  // start value that Rewind can restore.
  w.Step(20);
  ASSERT_GT(box.transform.LocalPosition().x, 0.0f);
  EXPECT_EQ(w.tweens.Rewind(box), 2);
  EXPECT_EQ(box.transform.LocalPosition(), Vec3(0));
  EXPECT_EQ(box.transform.LocalScale(), Vec3(0.3f));
  w.Step(60);
  EXPECT_EQ(box.transform.LocalPosition(), Vec3(0));  // paused
  EXPECT_EQ(w.tweens.Play("box"), 2);
  w.Step(5);  // within the 0.1 s delay again
  EXPECT_EQ(box.transform.LocalPosition(), Vec3(0));
  EXPECT_NE(box.transform.LocalScale(), Vec3(0.3f));  // the scale tween had no delay
  // Together with the 5 frames above this makes 36: the 6 of the replayed delay and the 30 of the
  // run.
  w.Step(31);
  EXPECT_EQ(box.transform.LocalPosition(), Vec3(10, 0, 0));
  EXPECT_EQ(completions, 1);
}

TEST(TweenSystem, RewindOfADelayedTweenThatNeverStartedOnlyResetsItsDelay) {
  TweenWorld w;
  SceneObject& o = w.Make("o", {1, 1, 1});
  w.tweens.MoveLocal(o, {5, 5, 5}, 0.25f).SetDelay(0.5f).SetId("late");
  w.Step(20);
  o.transform.SetLocalPosition({2, 2, 2});
  w.tweens.Rewind(o);
  EXPECT_EQ(o.transform.LocalPosition(), Vec3(2, 2, 2));  // nothing was captured to restore
  // Rewind leaves the tween paused, so it needs a Play before the delay counts again. Had the
  // first 20 frames been kept, the move would begin after 10 more instead of 30.
  w.tweens.Play("late");
  w.Step(29);
  EXPECT_EQ(o.transform.LocalPosition(), Vec3(2, 2, 2));  // the whole delay again
  // Frame 45 since the Play: 30 of delay and 15 of run.
  w.Step(16);
  EXPECT_EQ(o.transform.LocalPosition(), Vec3(5, 5, 5));
}

TEST(TweenSystem, KillByTargetStopsOnlyThatTargetsTweens) {
  TweenWorld w;
  SceneObject& a = w.Make("a");
  SceneObject& b = w.Make("b");
  w.tweens.MoveLocal(a, {1, 1, 1}, 0.5f);
  w.tweens.Scale(a, 2.0f, 0.5f);
  w.tweens.MoveLocal(b, {1, 1, 1}, 0.5f);
  w.Step(3);
  EXPECT_TRUE(w.tweens.IsTweening(a));
  // Neither tween was given an id. The target alone finds both, whatever property they drive.
  EXPECT_EQ(w.tweens.Kill(a), 2);
  EXPECT_FALSE(w.tweens.IsTweening(a));
  const Vec3 at = a.transform.LocalPosition();
  w.Step(40);
  EXPECT_EQ(a.transform.LocalPosition(), at);
  EXPECT_EQ(b.transform.LocalPosition(), Vec3(1, 1, 1));
}

TEST(TweenSystem, DestroyedTargetsAndOwnersEndTheirTweensSilently) {
  TweenWorld w;
  SceneObject& doomed = w.Make("doomed");
  SceneObject& keeper = w.Make("keeper");
  auto* owner = w.world.AddComponent<test::EventSpy>(keeper);
  int completions = 0;
  float alpha = 1;
  w.tweens.MoveLocal(doomed, {5, 0, 0}, 0.5f).OnComplete([&] { ++completions; });
  // The owner is a component, not a scene object: its destruction alone must end the value tween,
  // since the object that held it lives on.
  w.tweens.Float(owner, 1, 0, 0.5f, [&alpha](float a) { alpha = a; }).OnComplete([&] { ++completions; });
  w.Step(5);
  w.world.Destroy(&doomed);
  w.world.Destroy(owner);
  w.Step(1);  // removals happen at the end of this frame
  // Sampled only after that frame, because the tween may still call its setter in the frame whose
  // end removes the owner.
  const float alphaAtDeath = alpha;
  w.Step(60);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(alpha, alphaAtDeath);
  EXPECT_EQ(w.tweens.ActiveCount(), 0u);
}

TEST(TweenSystem, ValueTweensHandTheirSetterEveryStepAndEndExactly) {
  TweenWorld w;
  std::vector<float> alphas;
  Color tint;
  Vec2 anchored{0};
  w.tweens.Float(nullptr, 1, 0, 0.1f, [&alphas](float a) { alphas.push_back(a); }).SetEase(Ease::Linear);
  w.tweens.Tint(nullptr, Color{1, 0, 0, 1}, Color{0, 0, 1, 0.5f}, 0.1f, [&tint](const Color& c) { tint = c; });
  w.tweens.Vector2(nullptr, Vec2(0), Vec2(-100, 20), 0.1f, [&anchored](const Vec2& p) { anchored = p; }).SetEase(Ease::InOutBack);
  w.Step(10);
  // One call for each of the 6 frames in 0.1 s: none at creation with the start value, and none in
  // the 4 frames after the end.
  ASSERT_EQ(alphas.size(), 6u);
  for (std::size_t i = 1; i < alphas.size(); ++i) EXPECT_LT(alphas[i], alphas[i - 1]);
  EXPECT_EQ(alphas.back(), 0.0f);
  EXPECT_EQ(tint, (Color{0, 0, 1, 0.5f}));
  EXPECT_EQ(anchored, Vec2(-100, 20));
}

TEST(TweenSystem, ZeroDurationEndsOnTheFirstUpdateAndBadDurationsAreReported) {
  TweenWorld w;
  SceneObject& o = w.Make("o");
  int completions = 0;
  w.tweens.MoveLocal(o, {1, 2, 3}, 0).OnComplete([&] { ++completions; });
  // The capture begins after the zero-duration tween was made, so the message found can only come
  // from the negative duration.
  LogCapture log;
  w.tweens.MoveLocal(o, {1, 2, 3}, -1);
  EXPECT_TRUE(log.Contains("tween: duration"));
  w.Step(1);
  EXPECT_EQ(o.transform.LocalPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(completions, 1);
}

TEST(TweenSystem, StaleHandlesDoNothingEvenWhenTheirSlotIsReused) {
  TweenWorld w;
  SceneObject& o = w.Make("o");
  TweenHandle old = w.tweens.MoveLocalX(o, 1, 0.05f);
  w.Step(3);
  EXPECT_FALSE(old.IsActive());
  TweenHandle fresh = w.tweens.MoveLocalX(o, 2, 0.5f).SetEase(Ease::Linear);
  // These calls go through the ended tween's handle. If they reached the new tween, the 10 s
  // delay, the pause or the kill would each keep it from arriving at 2 within its 30 frames.
  old.SetDelay(10).Pause();
  old.Kill();
  EXPECT_TRUE(fresh.IsPlaying());
  w.Step(30);
  EXPECT_EQ(o.transform.LocalPosition().x, 2.0f);
}

TEST(TweenSystem, InstallingTwiceKeepsOneSystemAndSceneUnloadDropsTweensOfTheOldScene) {
  TweenWorld w;
  EXPECT_EQ(&InstallTweens(w.world), &w.tweens);
  EXPECT_EQ(&Tweens(w.world), &w.tweens);
  SceneObject& o = w.Make("o");
  // Both tweens last 5 s and no frame is stepped, so only the unload can lower the count from 2 to
  // 1.
  w.tweens.MoveLocal(o, {1, 0, 0}, 5);
  w.tweens.Float(nullptr, 0, 1, 5, [](float) {});
  w.world.UnloadScene();
  EXPECT_EQ(w.tweens.ActiveCount(), 1u);  // the owner-less value tween is not tied to the scene
}

}  // namespace
}  // namespace tf
