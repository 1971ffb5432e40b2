// The bot's choice among what shows: urgency by kind and distance, and staying on its target.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "tools/autoplay/target_choice.h"

namespace twofold {
namespace {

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
  std::vector<tf::SceneObject*> objects;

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
    const View v = Make({{K::Enemy, 0, 10}, {K::Enemy, 0, 6}});
    EXPECT_EQ(ChooseTarget(v, v.sightings[0].object), 1);
  }
  {
    const View v = Make({{K::Captive, 1.6f, 12}, {K::Enemy, 0, 18}});
    EXPECT_EQ(ChooseTarget(v, v.sightings[0].object), 1) << "an enemy in range comes before the captive being shot";
  }
  {
    const View v = Make({{K::Enemy, 0, 20}});
    EXPECT_EQ(ChooseTarget(v, objects.front()), 0) << "a target that no longer shows is let go";
  }
}

}  // namespace
}  // namespace twofold
