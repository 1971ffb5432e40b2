// Which files the checker loads and which rules each gets: the main scene, other scenes, templates.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tools/check_fixture.h"

namespace twofold::check::test {
namespace {

// Each test takes a temporary copy of the fixture assets, removes, breaks or adds one file in it,
// runs the whole checker over the copy and reads the result. The failure lines show which load
// step or rule spoke and for which scene or template, while the scene and template counts show how
// far the run got. The unedited fixture passes, so a single expected line can only come from the
// edit.
std::string JoinedFailures(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out.empty() ? "(no failures)" : out;
}

TEST(ContentFiles, AMissingMainSceneIsReported) {
  FixtureCopy assets;
  std::filesystem::remove(assets.Root() / "scenes" / "MainScene.json");
  const CheckResult r = QuietCheck(assets.Root());
  // ASSERT leaves the test on a wrong count, because front() on an empty vector is undefined.
  ASSERT_EQ(r.failures.size(), 1u) << JoinedFailures(r.failures);
  EXPECT_EQ(r.failures.front(), "check: MainScene: -: load: there is no scenes/MainScene.json");
  EXPECT_EQ(r.scenes, 0);
}

TEST(ContentFiles, ABrokenTemplateIsReportedOnItsOwn) {
  FixtureCopy assets;
  assets.WriteFile("templates/crate.json", R"({"template": "crate", "object": {"name": "Crate", "colour": 3}})");
  const CheckResult r = QuietCheck(assets.Root());
  ASSERT_EQ(r.failures.size(), 1u) << JoinedFailures(r.failures);
  EXPECT_TRUE(r.failures.front().starts_with("check: template crate: -: load: content: ")) << r.failures.front();
  // The fixture has one template of its own, and the crate counts too although it fails to load: 1
  // + 1 = 2.
  EXPECT_EQ(r.templates, 2);
}

TEST(ContentFiles, AFaultDeepInSwitchedOffContentFailsTheSceneAtItsLoad) {
  // The game builds switched-off content only when it needs it; the checker builds all of it.
  FixtureCopy assets;
  assets.WriteFile("scenes/Shop.json", R"({"scene": "Shop", "objects": [
    {"name": "Shelf", "active": false, "children": [{"name": "Box", "colour": 3}]}]})");
  const CheckResult r = QuietCheck(assets.Root());
  ASSERT_EQ(r.failures.size(), 1u) << JoinedFailures(r.failures);
  EXPECT_TRUE(r.failures.front().starts_with("check: Shop: -: load: content: ")) << r.failures.front();
  // The prefix has "-" for the object because the scene fails as a whole; the path to the faulty
  // object is inside the message.
  EXPECT_NE(r.failures.front().find("Shelf/Box: unknown key \"colour\""), std::string::npos) << r.failures.front();
}

TEST(ContentFiles, ASceneWithoutControllerGetsNoMainSceneRules) {
  FixtureCopy assets;
  assets.WriteFile("scenes/Shop.json", R"({"scene": "Shop", "objects": [{"name": "Shop Canvas"}]})");
  const CheckResult r = QuietCheck(assets.Root());
  EXPECT_TRUE(r.failures.empty()) << JoinedFailures(r.failures);
  // The main scene and Shop: the empty failure list does not come from Shop being skipped.
  EXPECT_EQ(r.scenes, 2);
}

TEST(ContentFiles, AnySceneWithAControllerGetsTheMainSceneRules) {
  FixtureCopy assets;
  nlohmann::json other = assets.ReadScene();
  other["scene"] = "Other";
  // MainScene stays unedited beside this copy, so the one line must name Other.
  ComponentEntry(Entry(other, "LevelManager"), "LevelManager")["fields"]["obstaclesLevelNo"] = 9;
  assets.WriteScene(other, "Other");
  const CheckResult r = QuietCheck(assets.Root());
  ASSERT_EQ(r.failures.size(), 1u) << JoinedFailures(r.failures);
  EXPECT_TRUE(r.failures.front().starts_with("check: Other: LevelManager: layoutNo: ")) << r.failures.front();
}

TEST(ContentFiles, BrokenLayerNamesStopTheCheck) {
  FixtureCopy assets;
  assets.WriteFile("config/layers.json", R"({"layers": 3})");
  const CheckResult r = QuietCheck(assets.Root());
  ASSERT_EQ(r.failures.size(), 1u) << JoinedFailures(r.failures);
  EXPECT_TRUE(r.failures.front().starts_with("check: config: -: load: content: ")) << r.failures.front();
  EXPECT_EQ(r.scenes, 0);
}

}  // namespace
}  // namespace twofold::check::test
