// The layout rules: what a layout places stands on its squad's road and off its line, the captives'
// numbers stay within the merge list, and the kill zones are triggers the enemies' probe selects.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_creator.h"
#include "game/obstacles/rolling_barrel.h"
#include "game/obstacles/rolling_grander.h"
#include "game/register_game_types.h"
#include "platform/core/layers.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_setup.h"
#include "tests/tools/check_fixture.h"
#include "tools/content_check/rules.h"

namespace twofold::check::test {
namespace {

using nlohmann::json;

json Ref(const char* id) { return {{"ref", id}}; }

json Box(double size) { return {{"type", "BoxCollider"}, {"fields", {{"size", {size, size, size}}}}}; }

// A stickman carries its gun (a shooter with a barrel) on a child.
json Gun() {
  return {{"name", "Gun"},
          {"components", {{{"type", "StickmanShooter"}, {"id", "gun"}, {"fields", {{"barrel", Ref("barrel")}}}}}},
          {"children", {{{"name", "Barrel"}, {"id", "barrel"}}}}};
}

json StickmanTemplate(int n) {
  return {{"template", "stickman_" + std::to_string(n)},
          {"object", {{"name", "Stickman " + std::to_string(n)}, {"layer", "Stickman"},
                      {"components", {{{"type", "StickmanController"},
                                       {"fields", {{"_headNumber", n}, {"_inStickmanGroup", true},
                                                   {"_stickmanShooter", Ref("gun")}}}}}},
                      {"children", {Gun()}}}}};
}

// The fixture with a playable first layout: squad 0 (road z 0..40 along x = 0) leads with a 2 and merges up
// to 8; layout 1 holds a hex block with a captive 2 at x 1.5 and a barrel at x -1.5.
class LayoutFixture {
 public:
  LayoutFixture() {
    // A squad with a merge list has bullets to keep off it.
    assets_.WriteFile("config/physics.json", R"({"ignoreCollisions": [["Bullet", "Stickman"], ["Bullet", "Bullet"]]})");
    for (int n : {2, 4, 8}) assets_.WriteFile("templates/stickman_" + std::to_string(n) + ".json", StickmanTemplate(n).dump());
    scene_ = assets_.ReadScene();
    json& squad = Entry(scene_, "Squads/Squad 0");
    squad["components"].push_back(
        {{"type", "StickmanGroup"},
         {"fields", {{"_stickman2048", {{{"template", "stickman_2"}}, {{"template", "stickman_4"}}, {{"template", "stickman_8"}}}}}}});
    Entry(scene_, "Squads/Squad 0/Leader")["instance"] = "stickman_2";
    json hit = {{"name", "Hit"}, {"tag", "hex"}, {"components", {Box(1.0)}}};
    json captive = {{"name", "Captive"}, {"id", "captive"},
                    {"components", {{{"type", "StickmanController"},
                                     {"fields", {{"_headNumber", 2}, {"_stickmanShooter", Ref("gun")}}}}}},
                    {"children", {Gun()}}};
    json hex = {{"name", "Hex"}, {"position", {1.5, 0, 20}},
                {"components", {{{"type", "HexControl"}, {"fields", {{"_stickman", Ref("captive")}}}}}},
                {"children", {hit, captive}}};
    json zone = Box(2.0);
    zone["id"] = "zone";
    zone["enabled"] = false;
    zone["fields"]["isTrigger"] = true;
    json barrel = {{"name", "Barrel"}, {"position", {-1.5, 0, 30}},
                   {"components", {{{"type", "RollingBarrel"}, {"fields", {{"_collider", Ref("zone")}}}}}},
                   {"children", {{{"name", "Hit"}, {"tag", "rollingBarrel"}, {"components", {Box(1.0)}}},
                                 {{"name", "Kill Zone"}, {"layer", "KillZone"}, {"components", {zone}}}}}};
    Entry(scene_, "Obstacles/Layout 1")["children"] = {hex, barrel};
  }

  json& Scene() { return scene_; }
  CheckResult Check() {
    assets_.WriteScene(scene_);
    return QuietCheck(assets_.Root());
  }

 private:
  FixtureCopy assets_;
  json scene_;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out.empty() ? "(no failures)" : out;
}

json& HexFields(json& s) { return Entry(s, "Obstacles/Layout 1/Hex")["components"][0]["fields"]; }
json& CaptiveNumber(json& s) { return Entry(s, "Obstacles/Layout 1/Hex/Captive")["components"][0]["fields"]["_headNumber"]; }

// The playable layout, and edits that keep it playable: the limits are inclusive, a 1 is a captive, and the
// squad's line follows its path.
TEST(LayoutRules, PlayableLayoutsPass) {
  const std::pair<const char*, std::function<void(json&)>> cases[] = {
      {"asBuilt", [](json&) {}},
      {"captiveOfOne", [](json& s) { CaptiveNumber(s) = 1; }},
      // 2 + 4 + 2 = 8: the list's last entry.
      {"mergesUpToTheListsEnd",
       [](json& s) {
         CaptiveNumber(s) = 4;
         Entry(s, "Squads/Squad 0/Member")["instance"] = "stickman_2";
       }},
      {"touchingTheStartLine", [](json& s) { Entry(s, "Obstacles/Layout 1/Hex")["position"] = {1.5, 0, 0.5}; }},
      {"touchingThePathEnd", [](json& s) { Entry(s, "Obstacles/Layout 1/Hex")["position"] = {1.5, 0, 39.5}; }},
      {"atTheRoadsEdge", [](json& s) { Entry(s, "Obstacles/Layout 1/Hex")["position"] = {2.7, 0, 20}; }},
      // The path bends to x 1.5 at z 20 and back to 0 at z 40; both blocks stand beside it.
      {"besideABend",
       [](json& s) {
         Entry(s, "Squads/Squad 0")["components"][0]["fields"]["waypoints"] = {{1.5, 0, 20}, {0, 0, 40}};
         Entry(s, "Obstacles/Layout 1/Hex")["position"] = {-1.5, 0, 20};
         Entry(s, "Obstacles/Layout 1/Barrel")["position"] = {-1.2, 0, 36};
       }},
  };
  for (const auto& [name, edit] : cases) {
    SCOPED_TRACE(name);
    LayoutFixture f;
    edit(f.Scene());
    const CheckResult r = f.Check();
    EXPECT_TRUE(r.failures.empty()) << Joined(r.failures);
  }
}

struct BrokenLayout {
  const char* name;
  std::function<void(json&)> edit;
  const char* line;  // how the one failure line starts
};

const BrokenLayout kBrokenLayouts[] = {
    {"HexOnTheSquadsLine", [](json& s) { Entry(s, "Obstacles/Layout 1/Hex")["position"] = {0.8, 0, 20}; },
     "check: MainScene: Obstacles/Layout 1/Hex: layoutPlaces: spans x 0.3..1.3 across the squad's line"},
    {"HexOverTheRoadsEdge", [](json& s) { Entry(s, "Obstacles/Layout 1/Hex")["position"] = {2.9, 0, 20}; },
     "check: MainScene: Obstacles/Layout 1/Hex: layoutPlaces: spans x 2.4..3.4"},
    {"HexBeyondThePathEnd", [](json& s) { Entry(s, "Obstacles/Layout 1/Hex")["position"] = {1.5, 0, 40}; },
     "check: MainScene: Obstacles/Layout 1/Hex: layoutPlaces: spans x 1..2, z 39.5..40.5"},
    {"HexBehindTheStart", [](json& s) { Entry(s, "Obstacles/Layout 1/Hex")["position"] = {1.5, 0, 0.2}; },
     "check: MainScene: Obstacles/Layout 1/Hex: layoutPlaces: "},
    // The barrel's own place is fine; its parent moves it onto the line.
    {"BarrelMovedByItsLayout",
     [](json& s) {
       Entry(s, "Obstacles/Layout 1/Barrel")["position"] = {0, 0, 30};
       Entry(s, "Obstacles/Layout 1")["position"] = {-0.2, 0, 0};
       Entry(s, "Obstacles/Layout 1/Hex")["position"] = {1.7, 0, 20};
     },
     "check: MainScene: Obstacles/Layout 1/Barrel: layoutPlaces: spans x -0.7..0.3 across"},
    // The line follows the path: from the group's origin to x 1.5 at z 20, where the hex block stands,
    // and back to the middle at the path end.
    {"HexWhereThePathBends",
     [](json& s) {
       Entry(s, "Squads/Squad 0")["components"][0]["fields"]["waypoints"] = {{1.5, 0, 20}, {0, 0, 40}};
       Entry(s, "Obstacles/Layout 1/Barrel")["position"] = {-1.5, 0, 10};
     },
     "check: MainScene: Obstacles/Layout 1/Hex: layoutPlaces: spans x 1..2 across the squad's line (x 1..2 at z 20)"},
    // Its hit collider counts even while its object is off.
    {"HexWithItsHitOff",
     [](json& s) {
       Entry(s, "Obstacles/Layout 1/Hex")["position"] = {0.8, 0, 20};
       Entry(s, "Obstacles/Layout 1/Hex/Hit")["active"] = false;
     },
     "check: MainScene: Obstacles/Layout 1/Hex: layoutPlaces: spans x 0.3..1.3 across the squad's line"},
    {"GrinderAcrossTheLine",
     [](json& s) {
       json zone = Box(1.0);
       zone["id"] = "grinderZone";
       zone["enabled"] = false;
       zone["fields"]["isTrigger"] = true;
       Entry(s, "Obstacles/Layout 1")["children"].push_back(
           {{"name", "Grinder"}, {"position", {-1.0, 0, 10}},
            {"components",
             {{{"type", "RollingGrander"},
               {"fields", {{"_collider", Ref("grinderZone")}, {"_healthGo", Ref("grinderBody")}, {"_animator", Ref("grinderAnim")}}}},
              {{"type", "Animator"}, {"id", "grinderAnim"},
               {"fields", {{"states", {{{"name", "idle"}, {"length", 1}}}}, {"defaultState", "idle"}}}}}},
            {"children", {{{"name", "Body"}, {"id", "grinderBody"}, {"tag", "rollingGrinder"}, {"components", {Box(2.6)}}},
                          {{"name", "Zone"}, {"layer", "KillZone"}, {"components", {zone}}}}}});
     },
     "check: MainScene: Obstacles/Layout 1/Grinder: layoutPlaces: spans x -2.3..0.3 across the squad's line"},
    // Layout 8 plays the last stage: squad 3's road begins at z 5 (squad 0's, at z 0).
    {"Layout8OnTheLastStagesRoad",
     [](json& s) {
       json gun = {{"name", "Gun"}, {"position", {-1.5, 0, 3}}, {"components", {{{"type", "GunBlock"}}}}};
       Entry(s, "Obstacles/Layout 1")["children"].push_back(gun);
       Entry(s, "Obstacles/Layout 8")["children"] = {gun};
     },
     "check: MainScene: Obstacles/Layout 8/Gun: layoutPlaces: spans x -1.5..-1.5, z 3..3; layout 8 (squad 3)"},
    {"CaptiveOfThree", [](json& s) { CaptiveNumber(s) = 3; },
     "check: MainScene: Obstacles/Layout 1/Hex/Captive: layoutNumbers: captive numbered 3"},
    {"CaptiveOfZero", [](json& s) { CaptiveNumber(s) = 0; },
     "check: MainScene: Obstacles/Layout 1/Hex/Captive: layoutNumbers: captive numbered 0"},
    {"HexWithoutCaptive", [](json& s) { HexFields(s).erase("_stickman"); },
     "check: MainScene: Obstacles/Layout 1/Hex: layoutNumbers: holds no captive"},
    // 2 + 16 = 18: a 16 could be made, and the list ends at 8.
    {"MergeBeyondTheList", [](json& s) { CaptiveNumber(s) = 16; },
     "check: MainScene: Obstacles/Layout 1: layoutNumbers: layout 1 (squad 0)'s squad and captives add up to 18: "
     "merges could make 16, but the merge list of Squads/Squad 0 stops at 8"},
    {"MergeAbove2048", [](json& s) { CaptiveNumber(s) = 4096; },
     "check: MainScene: Obstacles/Layout 1: layoutNumbers: layout 1 (squad 0)'s squad and captives add up to 4098: "
     "merges could make 4096, above 2048"},
};

void PrintTo(const BrokenLayout& c, std::ostream* os) { *os << c.name; }

class BrokenLayoutScene : public testing::TestWithParam<BrokenLayout> {};

TEST_P(BrokenLayoutScene, YieldsExactlyItsRuleLine) {
  LayoutFixture f;
  GetParam().edit(f.Scene());
  const CheckResult r = f.Check();
  ASSERT_EQ(r.failures.size(), 1u) << Joined(r.failures);
  EXPECT_TRUE(r.failures.front().starts_with(GetParam().line)) << r.failures.front();
}

INSTANTIATE_TEST_SUITE_P(LayoutRules, BrokenLayoutScene, testing::ValuesIn(kBrokenLayouts),
                         [](const testing::TestParamInfo<BrokenLayout>& info) { return std::string(info.param.name); });

// Each layout is held to the road of the squad that plays it: squad 2's path bends to x 1 at z 30, where
// a gun block at x 1.2 stands on its line and beside every other squad's.
TEST(LayoutRules, EachLayoutIsCheckedOnTheRoadOfTheSquadThatPlaysIt) {
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE("layout " + std::to_string(n));
    LayoutFixture f;
    Entry(f.Scene(), "Obstacles/Layout " + std::to_string(n))["children"].push_back(
        {{"name", "Gun"}, {"position", {1.2, 0, 30}}, {"components", {{{"type", "GunBlock"}}}}});
    const CheckResult r = f.Check();
    if (n >= 4 && n <= 6) {
      ASSERT_EQ(r.failures.size(), 1u) << Joined(r.failures);
      EXPECT_NE(r.failures[0].find("Layout " + std::to_string(n) + "/Gun: layoutPlaces: spans x 1.2..1.2 across"),
                std::string::npos)
          << r.failures[0];
    } else {
      EXPECT_TRUE(r.failures.empty()) << Joined(r.failures);
    }
  }
}

// Kill zones, on a world built in code: a spawner whose enemy explodes on "Obstacle" and dies in "KillZone".
TEST(LayoutRules, KillZonesAreClosedTriggersOnTheLayerTheEnemiesProbe) {
  RegisterGameTypes();
  struct Case {
    const char* name;
    bool trigger, enabled;
    const char* layer;  // null: no kill zone at all
    bool grinder;
    const char* failure;  // how the one failure's text after the rule starts, or null
  };
  const Case cases[] = {
      {"barrelGood", true, false, "KillZone", false, nullptr},
      {"grinderGood", true, false, "KillZone", true, nullptr},
      {"solid", false, false, "KillZone", false, "RollingBarrel._collider is not a trigger"},
      {"startsOn", true, true, "KillZone", true, "RollingGrander._colliderTwo starts enabled"},
      {"onObstacleLayer", true, false, "Obstacle", false, "RollingBarrel._collider is on layer \"Obstacle\", which the enemies' _obstaclesLayer"},
      {"onDefaultLayer", true, false, "Default", true, "RollingGrander._colliderTwo is on layer \"Default\", which the enemies' _barrelRollingLayer does not"},
      {"unset", true, false, nullptr, false, "RollingBarrel._collider is unset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tf::World w;
    w.GetLayers().SetName(12, "Obstacle");
    w.GetLayers().SetName(14, "KillZone");
    tf::InstallPhysics(w);
    tf::SceneObject* root = w.CreateObject("Level");
    tf::SceneObject* enemy = w.CreateObject("Enemy", root);
    auto* probe = w.AddComponent<EnemyController>(*enemy);
    probe->_obstaclesLayer.bits = w.GetLayers().MaskOf("Obstacle");
    probe->_barrelRollingLayer.bits = w.GetLayers().MaskOf("KillZone");
    w.AddComponent<EnemyCreator>(*w.CreateObject("Spawner", root))->enemy.root = enemy;
    tf::SceneObject* obstacle = w.CreateObject("Obstacle", root);
    auto zone = [&](const char* name, bool broken) {
      tf::SceneObject* o = w.CreateObject(name, obstacle);
      auto* box = w.AddComponent<tf::BoxCollider>(*o);
      box->isTrigger = !broken || c.trigger;
      box->SetEnabled(broken && c.enabled);
      o->SetLayer(w.GetLayers().IndexOf(broken ? c.layer : "KillZone"));
      return box;
    };
    if (c.grinder) {
      auto* g = w.AddComponent<RollingGrander>(*obstacle);
      g->_collider = zone("Zone A", false);
      g->_colliderTwo = zone("Zone B", true);
    } else {
      auto* barrel = w.AddComponent<RollingBarrel>(*obstacle);
      if (c.layer) barrel->_collider = zone("Zone", true);
    }
    std::vector<std::string> lines;
    RuleContext context("Level", {root}, lines);
    context.SetRule("killZones");
    CheckKillZones(context);
    if (!c.failure) {
      EXPECT_TRUE(lines.empty()) << Joined(lines);
      continue;
    }
    ASSERT_EQ(lines.size(), 1u) << Joined(lines);
    EXPECT_NE(lines[0].find(std::string("killZones: ") + c.failure), std::string::npos) << lines[0];
  }
}

}  // namespace
}  // namespace twofold::check::test
