// Path animations: curve length, constant speed, arrival time and place, the end event, stops by id.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/tween/catmull_rom_path.h"
#include "platform/tween/path_animation.h"
#include "tests/tween/tween_test_world.h"

namespace tf {
namespace {

using test::EventSpy;
using test::TweenWorld;

// Checks the curve on its own first, then the component that moves an object along it. The curve
// tests build a CatmullRomPath from points and compare its length and positions with exact
// geometry. The animation tests load a PathAnimation into a small world, start it directly, by id
// or by autoplay, and step frames at 60 per second. Position, arrival and the spy's hit count then
// show whether the run moved, finished, was stopped or began again.
constexpr float kPi = std::numbers::pi_v<float>;

// Gives points + 1 evenly spaced points in the xz plane, both ends included. Arc(5, 180, 16)
// returns 17 points 11.25 degrees apart, from (5, 0, 0) round to x = -5.
std::vector<Vec3> Arc(float radius, float degrees, int points) {
  std::vector<Vec3> v;
  for (int i = 0; i <= points; ++i) {
    const float a = glm::radians(degrees) * static_cast<float>(i) / static_cast<float>(points);
    v.emplace_back(radius * std::cos(a), 0, radius * std::sin(a));
  }
  return v;
}

struct LengthCase {
  const char* name;
  std::vector<Vec3> points;
  float expected;
};

// The expected lengths are exact geometry: the road curve is 30 degrees of radius 400, so 400 * pi
// / 6, about 209.4. The first and last points must match exactly, while the point looked up at the
// full length may be off by a small share of it.
TEST(TweenCatmullRomPath, LengthMatchesStraightAndCircularPathsWithinATenthOfAPercent) {
  const LengthCase cases[] = {
      {"one straight segment", {{0, 0, 0}, {3, 0, 4}}, 5},
      {"unevenly spaced points on a line", {{0, 0, 0}, {1, 0, 0}, {1.5f, 0, 0}, {10, 0, 0}}, 10},
      {"duplicate points are ignored", {{0, 0, 0}, {0, 0, 0}, {0, 0, 8}, {0, 0, 8}}, 8},
      {"half circle, 16 points", Arc(5, 180, 16), kPi * 5},
      {"full circle, 48 points", Arc(2, 360, 48), 2 * kPi * 2},
      {"long gentle road curve", Arc(400, 30, 6), 400 * kPi / 6},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.name);
    CatmullRomPath path;
    path.Build(c.points);
    EXPECT_NEAR(path.Length(), c.expected, c.expected * 1e-3f);
    EXPECT_EQ(path.PointAt(0), c.points.front());
    EXPECT_EQ(path.End(), c.points.back());
    EXPECT_NEAR(glm::length(path.PointAt(path.Length()) - c.points.back()), 0.0f, 1e-4f * c.expected);
  }
}

TEST(TweenCatmullRomPath, PassesThroughEveryPointAndStaysNearTheCircleBetweenThem) {
  CatmullRomPath path;
  const auto points = Arc(5, 180, 16);
  path.Build(points);
  // Between the end segments (whose outer ends continue straight) the curve hugs the circle.
  for (int i = 13; i <= 187; ++i) {
    // With 16 equal segments the first ends at 1/16 = 0.0625 of the length and the last starts at
    // 0.9375. Samples 13/200 = 0.065 and 187/200 = 0.935 are the outermost ones between them.
    const Vec3 p = path.PointAt(path.Length() * static_cast<float>(i) / 200);
    EXPECT_NEAR(glm::length(p), 5.0f, 5e-4f) << i;
  }
  // Each point is reached at its own share of the arc.
  for (int k = 0; k <= 16; ++k)
    EXPECT_NEAR(glm::length(path.PointAt(path.Length() * static_cast<float>(k) / 16) - points[k]), 0.0f, 2e-3f) << k;
}

// A squad group on its path, with the controller that receives the end event.
struct PathFixture : TweenWorld {
  // The TweenWorld base is constructed before these members, so their initializers can already use
  // Make and world.
  SceneObject& group = Make("group", {0, 0, 0});
  EventSpy* controller = world.AddComponent<EventSpy>(Make("controller"));
  PathAnimation* path = nullptr;

  // The fields are set between BeginLoad and EndLoad so that the component starts with its
  // waypoints in place. Added outside a load, a PathAnimation reports empty waypoints at once, as
  // the "lonely" object below shows.
  explicit PathFixture(std::vector<Vec3> waypoints, float duration = 2, bool autoplay = false) {
    world.BeginLoad();
    path = world.AddComponent<PathAnimation>(group);
    path->waypoints = std::move(waypoints);
    path->duration = duration;
    path->id = "stickmanPath";
    path->autoplay = autoplay;
    path->onEnd = {controller->Bind("Hit")};
    world.EndLoad();
  }
};

TEST(TweenPathAnimation, ArrivesExactlyOnTheLastWaypointAtItsDurationAndFiresTheEndEventOnce) {
  PathFixture f({{0, 0, 10}, {4, 0, 20}, {0, 0, 30}, {-2.5f, 0.5f, 47.25f}});
  f.Step(10);
  EXPECT_EQ(f.group.transform.Position(), Vec3(0));  // autoplay off: waits for its id
  EXPECT_EQ(f.tweens.Play("stickmanPath"), 1);
  f.Step(119);
  EXPECT_EQ(f.controller->hits, 0);
  EXPECT_NE(f.group.transform.Position(), Vec3(-2.5f, 0.5f, 47.25f));
  f.Step(1);  // 2 s at 60 frames per second
  EXPECT_EQ(f.controller->hits, 1);
  // 10 idle frames, then 119 and 1 of the run, make frame 130: the event comes in the very frame
  // of arrival.
  EXPECT_EQ(f.controller->hitFrame, 130u);
  EXPECT_EQ(f.group.transform.Position(), Vec3(-2.5f, 0.5f, 47.25f));
  EXPECT_TRUE(f.path->HasArrived());
  f.Step(120);
  EXPECT_EQ(f.controller->hits, 1);
  EXPECT_EQ(f.group.transform.Position(), Vec3(-2.5f, 0.5f, 47.25f));
}

TEST(TweenPathAnimation, MovesAtConstantSpeedOverUnevenWaypointsAndReportsItsLengthBeforePlaying) {
  PathFixture f({{0, 0, 1}, {0, 0, 2}, {3, 0, 12}, {3, 0, 40}}, 4);
  const float length = f.path->Length();
  // The straight pieces from the origin add up to 1 + 1 + 10.44 + 28 = 40.44, and a curve through
  // the same points cannot be shorter.
  EXPECT_GT(length, 40.0f);
  f.path->Play();
  Vec3 last = f.group.transform.Position();
  float walked = 0;
  for (int i = 0; i < 240; ++i) {
    f.Step();
    const Vec3 p = f.group.transform.Position();
    const float step = glm::length(p - last);
    // 4 s make 240 frames, so each should cover 1/240 of the length however far apart the
    // waypoints are. The 2% leaves room for the straight distance measured across a bend.
    EXPECT_NEAR(step, length / 240, length / 240 * 0.02f) << "frame " << i;
    walked += step;
    last = p;
  }
  EXPECT_NEAR(walked, length, length * 1e-3f);
  EXPECT_EQ(f.path->Length(), length);
}

TEST(TweenPathAnimation, KillByIdStopsWhereItIsWithoutTheEndEventAndPlayByIdCannotRevive) {
  PathFixture f({{0, 0, 50}}, 2);
  f.tweens.Play("stickmanPath");
  f.Step(30);
  const Vec3 stopped = f.group.transform.Position();
  // 30 frames are 0.5 s of 2 s, a quarter of the 50 units.
  EXPECT_NEAR(stopped.z, 12.5f, 0.01f);
  EXPECT_EQ(f.tweens.Kill("stickmanPath"), 1);  // the squad is blown up
  f.Step(200);
  EXPECT_EQ(f.group.transform.Position(), stopped);
  // Play returns how many animations it started, so 0 means the killed run is no longer found
  // under its id.
  EXPECT_EQ(f.tweens.Play("stickmanPath"), 0);
  EXPECT_EQ(f.controller->hits, 0);
  EXPECT_FALSE(f.path->HasArrived());
}

TEST(TweenPathAnimation, AutoplayStartsInItsFirstFrameAndThePathBeginsWhereTheObjectStands) {
  // Built without PathFixture, which sets autoplay to false. Here the field keeps its default, and
  // nothing calls Play.
  TweenWorld w;
  SceneObject& root = w.Make("squads");
  SceneObject& group = w.Make("group", {5, 0, 0}, &root);
  w.world.BeginLoad();
  auto* path = w.world.AddComponent<PathAnimation>(group);
  path->waypoints = {{5, 0, 10}};
  path->duration = 1;
  path->faceAlongPath = true;
  w.world.EndLoad();
  EXPECT_EQ(root.GetComponentInChildren<PathAnimation>(true), path);
  EXPECT_NEAR(path->Length(), 10.0f, 1e-3f);
  w.Step(30);
  // Half of the 1 s run covers 5 of the 10 units. Starting one frame late would leave the group
  // about 0.17 short, far outside the tolerance.
  EXPECT_NEAR(glm::length(group.transform.Position() - Vec3(5, 0, 5)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::dot(group.transform.Forward(), kForward), 1.0f, 1e-4f);
  w.Step(30);
  EXPECT_EQ(group.transform.LocalPosition(), Vec3(5, 0, 10));
}

TEST(TweenPathAnimation, ADestroyedPathObjectEndsSilentlyAndEmptyWaypointsAreReported) {
  PathFixture f({{0, 0, 10}}, 1);
  f.path->Play();
  f.Step(10);
  f.world.Destroy(&f.group);
  f.Step(60);
  EXPECT_EQ(f.controller->hits, 0);
  EXPECT_EQ(f.tweens.ActiveCount(), 0u);

  // The capture must exist before the component is added, because the message is logged during
  // AddComponent.
  LogCapture log;
  TweenWorld w;
  SceneObject& o = w.Make("lonely");
  w.world.AddComponent<PathAnimation>(o);
  EXPECT_TRUE(log.Contains("tween: path animation has no waypoints, at lonely"));
  w.Step(90);
  EXPECT_EQ(o.transform.Position(), Vec3(0));
}

TEST(TweenPathAnimation, PlayAfterArrivalStartsANewRunFromWhereItStands) {
  PathFixture f({{0, 0, 10}}, 0.5f);
  f.path->Play();
  f.Step(30);
  EXPECT_EQ(f.controller->hits, 1);
  f.group.transform.SetPosition({0, 0, 4});
  f.path->Play();
  // Play measures the path afresh from the group's present place: from z 4 to z 10 leaves 6, not
  // the 10 of the first run.
  EXPECT_NEAR(f.path->Length(), 6.0f, 1e-3f);
  f.Step(30);
  EXPECT_EQ(f.controller->hits, 2);
  EXPECT_EQ(f.group.transform.Position(), Vec3(0, 0, 10));
}

}  // namespace
}  // namespace tf
