// The bot's choice among what shows: urgency by kind and distance, and staying on its target.
#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "tools/autoplay/target_choice.h"

namespace twofold {
namespace {

// Builds small views by hand and checks which sighting ChooseTarget returns, first with no current
// target and then with one to stay on. The fixture turns each entry into a world object and a
// sighting in the same order, so an index in a table is also an index in the view. The later tests
// leave the choice aside and check the numbers behind aiming: where MeetingPoint puts a shot for a
// moving runner, and the velocity MotionJudge reads from timed positions.
struct Seen {
  SightKind kind;
  float x, z;  // on the ground; the squad stands at the origin
};

struct Case {
  const char* name;
  std::vector<Seen> seen;
  int expected;  // index in `seen`, -1 for nothing
};

class TargetChoice : public ::testing::Test {
 protected:
  tf::World world;
  // Grows over all the Make calls of one test, so front() is the first object of the first view,
  // not of the latest.
  std::vector<tf::SceneObject*> objects;

  // Gives all sightings the same screen point, so only kind and ground position can tell them
  // apart.
  View Make(const std::vector<Seen>& seen) {
    View v;
    v.squadSeen = true;
    for (const Seen& s : seen) {
      tf::SceneObject* o = world.CreateObject("thing");
      objects.push_back(o);
      v.sightings.push_back({s.kind, o, tf::Vec3(s.x, 0.5f, s.z), tf::Vec2(540, 960)});
    }
    return v;
  }
};

TEST_F(TargetChoice, PicksByUrgencyThenNearness) {
  using K = SightKind;
  // Crowd rows turn on distance to the hazard, not to the squad. The enemies at (1.5, 20) and
  // (2.5, 21) stand about 0.3 and 1.2 from the barrel at (1.8, 20), so it beats even the enemy at
  // 10. With a single enemy beside it the barrel competes on distance alone: about 14.1 against
  // 15.1 and 25.
  const Case cases[] = {
      {"nothing in view", {}, -1},
      {"a near enemy before a captive", {{K::Captive, 1, 8}, {K::Enemy, 0, 20}}, 1},
      {"the nearer of two enemies", {{K::Enemy, 0, 25}, {K::Enemy, 1, 12}}, 1},
      {"a captive before a far enemy", {{K::Enemy, 0, 60}, {K::Captive, -1.6f, 30}}, 1},
      {"the nearer of two captives", {{K::Captive, 1.6f, 40}, {K::Captive, -1.6f, 22}}, 1},
      {"a far enemy before a chest", {{K::Chest, 0, 15}, {K::Enemy, 0, 70}}, 1},
      {"a chest when nothing else shows", {{K::Chest, 0, 15}}, 0},
      {"a barrel nobody is near is saved", {{K::Barrel, 1.8f, 20}}, -1},
      {"a barrel with a crowd near it before the enemies",
       {{K::Enemy, 0, 10}, {K::Enemy, 1.5f, 20}, {K::Enemy, 2.5f, 21}, {K::Barrel, 1.8f, 20}}, 3},
      {"a grinder with a crowd near it too",
       {{K::Enemy, 0, 30.5f}, {K::Enemy, 0.5f, 29}, {K::Grinder, 0, 30}, {K::Captive, 1, 8}}, 2},
      {"one enemy at a barrel: the nearer of barrel and enemies",
       {{K::Enemy, 0, 25}, {K::Barrel, 1.8f, 14}, {K::Enemy, 2, 15}}, 1},
  };
  for (const Case& c : cases) {
    // The empty reference means no current target, so no row is swayed by staying on one.
    const View v = Make(c.seen);
    EXPECT_EQ(ChooseTarget(v, {}), c.expected) << c.name;
  }
}

TEST_F(TargetChoice, StaysOnItsTargetUntilAnotherIsClearlyNearerOrMoreUrgent) {
  using K = SightKind;
  {
    const View v = Make({{K::Enemy, 0, 10}, {K::Enemy, 0, 9}});
    EXPECT_EQ(ChooseTarget(v, v.sightings[0].object), 0) << "one metre nearer is not worth a new reaction";
  }
  {
    // Four metres nearer is enough to switch, where one metre was not.
    const View v = Make({{K::Enemy, 0, 10}, {K::Enemy, 0, 6}});
    EXPECT_EQ(ChooseTarget(v, v.sightings[0].object), 1);
  }
  {
    // Kind outweighs both staying and nearness here: the captive is the current target and is
    // about 12 away, the enemy 18.
    const View v = Make({{K::Captive, 1.6f, 12}, {K::Enemy, 0, 18}});
    EXPECT_EQ(ChooseTarget(v, v.sightings[0].object), 1) << "an enemy in range comes before the captive being shot";
  }
  {
    // The front object is the enemy from the first block. It still exists in the world but is not
    // in this view, so the choice starts afresh.
    const View v = Make({{K::Enemy, 0, 20}});
    EXPECT_EQ(ChooseTarget(v, objects.front()), 0) << "a target that no longer shows is let go";
  }
}

// Where a shot meets a runner: the shot's flight to the meeting point takes as long as the runner's
// run to it.
TEST(Lead, TheShotMeetsTheRunnerWhereItWillBe) {
  const tf::Vec3 eye(0, 6, -8);
  struct Case {
    const char* name;
    tf::Vec3 at, velocity;
    float speed;
  };
  const Case cases[] = {
      {"standing still: where it stands", {1, 1, 30}, {0, 0, 0}, 55},
      {"running at the shooter", {0, 1, 40}, {0, 0, -4}, 55},
      {"running across", {-2, 1, 20}, {3, 0, 0}, 55},
      {"homing slowly, near", {0.5f, 1, 6}, {-0.4f, 0, -1.5f}, 55},
  };
  for (const Case& c : cases) {
    // Checks the answer by its own definition instead of a stored point: the flight time from the
    // eye to the meeting point is given to the runner, who must then be within 0.02 of that point.
    const tf::Vec3 meet = MeetingPoint(c.at, c.velocity, eye, c.speed);
    const float flight = glm::length(meet - eye) / c.speed;
    EXPECT_LT(glm::length(c.at + c.velocity * flight - meet), 0.02f) << c.name;
  }
  // The shot needs about 0.82 s, in which the runner covers about 3.3 units, so they meet near z =
  // 36.7.
  EXPECT_LT(MeetingPoint({0, 1, 40}, {0, 0, -4}, eye, 55).z, 40 - 2.0f) << "a runner is met well short of where it shows";
  EXPECT_EQ(MeetingPoint({0, 1, 40}, {0, 0, -4}, eye, 0), tf::Vec3(0, 1, 40)) << "no shot speed: aim where it shows";
}

TEST(Lead, TheRunnersPaceIsJudgedFromLookToLookAndForgottenForANewOne) {
  MotionJudge judge(0.5f);
  judge.Look({0, 0, 40}, 1.0);
  EXPECT_EQ(judge.Velocity(), tf::Vec3(0)) << "one look shows no pace";
  // Steps of 0.1 and -0.2 every 0.05 s make 2 and -4 units/s. The last look falls at 1.6, the
  // moment repeated below.
  for (int k = 1; k <= 12; ++k) judge.Look({0.1f * k, 0, 40 - 0.2f * k}, 1.0 + 0.05 * k);
  EXPECT_NEAR(judge.Velocity().z, -4, 0.01f);
  EXPECT_NEAR(judge.Velocity().x, 2, 0.01f);
  judge.Look({9, 9, 9}, 1.6);  // the same moment again: no pace can be read from it
  EXPECT_NEAR(judge.Velocity().z, -4, 0.01f);
  // Only the window counts: a turn shows fully once the window holds no look from before it.
  MotionJudge turning(0.2f);
  // These looks end at 1.5 s and the turn's looks run from 1.55 to 1.75. A window of 0.2 s back
  // from 1.75 therefore holds only the sideways run, 0.15 per 0.05 s or 3 units/s. At 1.85 that
  // run has gone on for 0.1 s more, from x = 0.75 to 1.05.
  for (int k = 0; k <= 10; ++k) turning.Look({0, 0, 40 - 0.2f * k}, 1.0 + 0.05 * k);
  for (int k = 1; k <= 5; ++k) turning.Look({0.15f * k, 0, 38}, 1.5 + 0.05 * k);
  EXPECT_NEAR(turning.Velocity().x, 3, 0.01f);
  EXPECT_NEAR(turning.Velocity().z, 0, 0.01f);
  EXPECT_NEAR(turning.Where(1.85).x, 0.15f * 7, 0.01f) << "carried on along its new line";
  // A shaky sighting is smoothed over the window, not read from the last two looks.
  MotionJudge shaky(0.2f);
  // The sideways shake jumps 0.1 between neighbouring looks while z falls steadily, so smoothing
  // must remove the first and keep the second.
  for (int k = 0; k <= 8; ++k) shaky.Look({(k % 2 ? 0.05f : -0.05f), 0, 40 - 0.2f * k}, 1.0 + 0.05 * k);
  EXPECT_NEAR(shaky.Velocity().z, -4, 0.01f);
  EXPECT_LT(std::abs(shaky.Velocity().x), 0.6f) << "two looks alone would read 2 units/s sideways";
  judge.Forget();
  EXPECT_EQ(judge.Velocity(), tf::Vec3(0));
  judge.Look({5, 0, 5}, 2.0);
  EXPECT_EQ(judge.Velocity(), tf::Vec3(0)) << "a new target starts without a pace";
}

}  // namespace
}  // namespace twofold
