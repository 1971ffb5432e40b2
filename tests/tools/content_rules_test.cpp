// The content rules on the fixture main scene: it passes, and each broken copy yields its rule's line alone.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>

#include "tests/tools/check_fixture.h"

namespace twofold::check::test {
namespace {

using nlohmann::json;

// A table of small edits drives these tests: each case changes the JSON of the good main scene in
// memory, the scene is written to a fresh copy of the assets, and the checker must answer with one
// line that starts as the case says. That proves two things at once, that the rule fires and that
// no other rule reacts to the same edit. The helpers return references into the scene's JSON, so
// an assignment through them is the edit itself. A separate test checks the untouched fixture
// first, since the table means nothing unless the starting point passes.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out.empty() ? "(no failures)" : out;
}

// Returns a reference into `scene`, so callers assign through it. Indexing a non-const JSON object
// adds a missing key, so a misspelt field name adds a new field instead of raising an error here.
json& Fields(json& scene, std::string_view path, std::string_view type) {
  return ComponentEntry(Entry(scene, path), type)["fields"];
}

// The main camera's opening tween with this id.
json& OpeningTween(json& scene, std::string_view id) {
  // The default "" lets entries without a type or id be passed over instead of throwing. The type
  // is tested first, so the fields of other components are not touched.
  for (json& c : Entry(scene, "Main Camera")["components"])
    if (c.value("type", "") == "TweenComponent" && c["fields"].value("id", "") == id) return c;
  // An exception fails the case at once, where an edit that found nothing would look like a rule
  // that stayed silent.
  throw std::runtime_error("the fixture has no tween " + std::string(id));
}

// A list of one pair whose first item is a string becomes a JSON object, here {"ref": id}, not an
// array.
json Ref(const char* id) { return {{"ref", id}}; }
// One valid call for a path's onEnd list. EndEventTwice puts two of them in the list, so only
// their number is wrong.
json EndEvent() { return {{"target", Ref("gc")}, {"method", "StickmanEndPath"}}; }

TEST(ContentRules, GoodFixturePasses) {
  // Runs on the fixture folder itself, since nothing is edited. The two counts below keep an empty
  // run from passing as a clean one.
  const CheckResult r = QuietCheck(kFixtureRoot);
  EXPECT_TRUE(r.failures.empty()) << Joined(r.failures);
  EXPECT_EQ(r.scenes, 1);
  EXPECT_EQ(r.templates, 1);
}

// `line` is compared as a prefix, so it can stop after the rule's name or go on into the message
// where one rule has several complaints, as groundMovers does.
struct BrokenCase {
  const char* name;
  std::function<void(json&)> edit;  // applied to the main scene's JSON
  const char* line;                 // how the one failure line starts
};

// The object in the expected line is the one the rule blames, which need not be the one edited:
// removing JumpPoint is reported on its parent Finish, and moving a Road is reported on the
// JumpPoint below it. A "-" stands where the line names no object.
const BrokenCase kBroken[] = {
    {"TooFewLayouts",
     [](json& s) {
       RemoveChild(Entry(s, "Obstacles"), "Layout 8");
       // Lowered together with the layouts, so the number still agrees with them. Otherwise the
       // layoutNo rule would add a second line.
       Fields(s, "LevelManager", "LevelManager")["obstaclesLevelNo"] = 7;
     },
     "check: MainScene: LevelManager: layouts: "},
    {"LayoutNumberMismatch", [](json& s) { Fields(s, "LevelManager", "LevelManager")["obstaclesLevelNo"] = 9; },
     "check: MainScene: LevelManager: layoutNo: "},
    {"ObstaclesElsewhere", [](json& s) { Fields(s, "GameController", "GameController")["_obstacles"] = Ref("environment"); },
     "check: MainScene: GameController: obstacles: "},
    {"ControllerUntagged", [](json& s) { Entry(s, "GameController")["tag"] = "Untagged"; },
     "check: MainScene: GameController: controller: "},
    {"SecondControllerTag", [](json& s) { Entry(s, "Player")["tag"] = "GameController"; },
     "check: MainScene: Player: controller: "},
    {"MissingJumpPoint", [](json& s) { RemoveChild(Entry(s, "Levels/Stage 2/Road/Finish"), "JumpPoint"); },
     "check: MainScene: Levels/Stage 2/Road/Finish: stages: "},
    {"MissingHelicopterTarget", [](json& s) { RemoveChild(Entry(s, "Levels/Stage 1/Road/Finish/Helicopter"), "Seat"); },
     "check: MainScene: Levels/Stage 1/Road/Finish/Helicopter: stages: "},
    {"MissingFinish", [](json& s) { RemoveChild(Entry(s, "Levels/Stage 3/Road"), "Finish"); },
     "check: MainScene: Levels/Stage 3/Road: stages: "},
    {"TooFewStages", [](json& s) { RemoveChild(Entry(s, "Levels"), "Stage 4"); }, "check: MainScene: Levels: stages: "},
    {"PathOfEightSeconds", [](json& s) { Fields(s, "Squads/Squad 1", "PathAnimation")["duration"] = 8; },
     "check: MainScene: Squads/Squad 1: pathDuration: "},
    {"PathOfExactlyTenSeconds", [](json& s) { Fields(s, "Squads/Squad 3/Path", "PathAnimation")["duration"] = 10; },
     "check: MainScene: Squads/Squad 3/Path: pathDuration: "},
    {"MissingEndEvent", [](json& s) { Fields(s, "Squads/Squad 3/Path", "PathAnimation")["onEnd"] = json::array(); },
     "check: MainScene: Squads/Squad 3/Path: pathEnd: "},
    {"EndEventTwice",
     [](json& s) { Fields(s, "Squads/Squad 0", "PathAnimation")["onEnd"] = json::array({EndEvent(), EndEvent()}); },
     "check: MainScene: Squads/Squad 0: pathEnd: "},
    {"WrongPathId", [](json& s) { Fields(s, "Squads/Squad 0", "PathAnimation")["id"] = "run"; },
     "check: MainScene: Squads/Squad 0: squadPath: "},
    {"PathAutoplay", [](json& s) { Fields(s, "Squads/Squad 2", "PathAnimation")["autoplay"] = true; },
     "check: MainScene: Squads/Squad 2: squadPath: "},
    {"MissingPath", [](json& s) { RemoveComponent(Entry(s, "Squads/Squad 1"), "PathAnimation"); },
     "check: MainScene: Squads/Squad 1: squadPath: "},
    {"TooFewSquads", [](json& s) { RemoveChild(Entry(s, "Squads"), "Squad 3"); }, "check: MainScene: Squads: squadPath: "},
    {"LeaderOffOrigin", [](json& s) { Entry(s, "Squads/Squad 2/Leader")["position"] = {0.5, 0, 0}; },
     "check: MainScene: Squads/Squad 2/Leader: leader: "},
    {"NoLeader", [](json& s) { Entry(s, "Squads/Squad 1")["children"] = json::array(); },
     "check: MainScene: Squads/Squad 1: leader: "},
    {"JumpPointOffTheLine", [](json& s) { Entry(s, "Levels/Stage 4/Road/Finish/JumpPoint")["position"] = {4, 0, 0.6}; },
     "check: MainScene: Levels/Stage 4/Road/Finish/JumpPoint: jumpPoint: "},
    // 0.4 up and 0.4 along: each under the reach, together 0.57 away.
    {"JumpPointOffDiagonally",
     [](json& s) { Entry(s, "Levels/Stage 1/Road/Finish/JumpPoint")["position"] = {3, 0.4, 0.4}; },
     "check: MainScene: Levels/Stage 1/Road/Finish/JumpPoint: jumpPoint: "},
    {"JumpPointOffThroughItsParent", [](json& s) { Entry(s, "Levels/Stage 2/Road")["position"] = {0, 1, 0}; },
     "check: MainScene: Levels/Stage 2/Road/Finish/JumpPoint: jumpPoint: "},
    {"FourEnvironments",
     [](json& s) {
       // Takes one environment away and leaves Night in place, because the moving ground piece
       // that groundMovers needs is under it.
       RemoveChild(Entry(s, "Environment"), "Meadow");
     },
     "check: MainScene: Environment: environment: "},
    {"NoGroundMoves", [](json& s) { Entry(s, "Environment/Night")["children"] = json::array(); },
     "check: MainScene: -: groundMovers: no ground piece moves"},
    {"GroundStandsStill", [](json& s) { Fields(s, "Environment/Night/Buoy", "GroundMovement")["_speed"] = 0; },
     "check: MainScene: Environment/Night/Buoy: groundMovers: GroundMovement needs a positive _speed"},
    // At x 5 the piece itself is clear of the road, but a sideways swing of 1.5 brings it to 3.5.
    {"GroundSwingsOntoTheRoad",
     [](json& s) {
       Entry(s, "Environment/Night/Buoy")["position"] = {5, 0, 30};
       // The swing has to run along x to bring the piece nearer to the road: 5 - 1.5 = 3.5.
       Fields(s, "Environment/Night/Buoy", "GroundMovement")["_direction"] = {1, 0, 0};
       // Small enough not to set off the limit on the swing itself, which the next case exceeds
       // with 4.
       Fields(s, "Environment/Night/Buoy", "GroundMovement")["_amplitude"] = 1.5;
     },
     "check: MainScene: Environment/Night/Buoy: groundMovers: comes within 3.5 of the road's middle"},
    {"GroundSwingsFar", [](json& s) { Fields(s, "Environment/Night/Buoy", "GroundMovement")["_amplitude"] = 4; },
     "check: MainScene: Environment/Night/Buoy: groundMovers: swings up to "},
    {"EndScreenWithoutChild5", [](json& s) { RemoveChild(Entry(s, "Canvas/End Screen"), "Gun Reward"); },
     "check: MainScene: Canvas/End Screen: winPanel: "},
    {"EndScreenWithoutImage", [](json& s) { RemoveComponent(Entry(s, "Canvas/End Screen"), "Image"); },
     "check: MainScene: Canvas/End Screen: winPanel: "},
    {"LevelNumberWithoutText",
     [](json& s) { RemoveComponent(Entry(s, "Canvas/In Game/Level Bar/Level Number/Digits"), "Text"); },
     "check: MainScene: Canvas/In Game/Level Bar/Level Number: sliderLevel: "},
    {"LevelBarWithoutChild3", [](json& s) { RemoveChild(Entry(s, "Canvas/In Game/Level Bar"), "Level Number"); },
     "check: MainScene: Canvas/In Game/Level Bar: sliderLevel: "},
    {"RedLineWithoutImage",
     [](json& s) { RemoveComponent(Entry(s, "Canvas/End Screen/Rewards/Part Track/Red Line"), "Image"); },
     "check: MainScene: Canvas/End Screen/Rewards/Part Track/Red Line: allParts: "},
    {"AllPartsUnset", [](json& s) { Fields(s, "GameController", "GameController").erase("_allParts"); },
     "check: MainScene: GameController: allParts: "},
    {"OpeningTweenAutoplay", [](json& s) { OpeningTween(s, "cameraRotate")["fields"]["autoplay"] = true; },
     "check: MainScene: Main Camera: cameraTweens: "},
    {"MissingCameraRotate",
     [](json& s) {
       json& list = Entry(s, "Main Camera")["components"];
       // OpeningTween gives a reference, but erase needs an iterator, so find looks the entry up
       // again by value in the same array. The onComplete count stays at one, because the entry
       // that counts is on cameraMove.
       list.erase(std::find(list.begin(), list.end(), OpeningTween(s, "cameraRotate")));
     },
     "check: MainScene: -: cameraTweens: no TweenComponent with id \"cameraRotate\""},
    {"CameraBrainNever", [](json& s) { OpeningTween(s, "cameraMove")["fields"]["onComplete"] = json::array(); },
     "check: MainScene: -: cameraTweens: 0 onComplete"},
    {"CameraBrainTwice",
     [](json& s) {
       // cameraMove holds the one onComplete entry that counts, as the case above shows by
       // emptying it. Copying its list to cameraRotate makes 1 + 1 = 2.
       OpeningTween(s, "cameraRotate")["fields"]["onComplete"] = OpeningTween(s, "cameraMove")["fields"]["onComplete"];
     },
     "check: MainScene: -: cameraTweens: 2 onComplete"},
    {"CameraDriverEnabled", [](json& s) { ComponentEntry(Entry(s, "Main Camera"), "CameraDriver")["enabled"] = true; },
     "check: MainScene: Main Camera: cameraDriver: "},
    {"NoCameraDriver", [](json& s) { RemoveComponent(Entry(s, "Main Camera"), "CameraDriver"); },
     "check: MainScene: Main Camera: cameraDriver: "},
    {"LoaderRefuses", [](json& s) { Fields(s, "LevelManager", "LevelManager")["bogus"] = 1; },
     "check: MainScene: -: load: content: "},
};

// Failure messages name the case rather than dump its bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// Empty on purpose: it only carries the case, and each test body builds its own copy of the
// assets.
class BrokenScene : public testing::TestWithParam<BrokenCase> {};

// A fresh copy for each case keeps one edit from reaching the next, so the cases can run in any
// order or alone.
TEST_P(BrokenScene, YieldsExactlyItsRuleLine) {
  FixtureCopy assets;
  json scene = assets.ReadScene();
  GetParam().edit(scene);
  // The edit has changed only the JSON in memory; the checker reads files, so the scene must be
  // written before the check.
  assets.WriteScene(scene);
  const CheckResult r = QuietCheck(assets.Root());
  // Exactly one line: zero means the rule missed the fault, and two or more mean the edit also
  // broke another rule. The joined list then shows which.
  ASSERT_EQ(r.failures.size(), 1u) << Joined(r.failures);
  EXPECT_TRUE(r.failures.front().starts_with(GetParam().line)) << r.failures.front();
}

// The case name becomes part of the test's name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(ContentRules, BrokenScene, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace twofold::check::test
