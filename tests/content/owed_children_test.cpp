// Children of switched-off objects built on first use: nothing of them exists until something
// needs them (activation, a look, a reference), and then they come out as a whole load makes them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/content/content_install.h"
#include "platform/core/log.h"
#include "tests/content/content_test_fixture.h"

namespace tf::ctest {
namespace {

// Notes its object's name at its creation step, without looking at the rest of the scene.
struct NameProbe : Component {
  TF_COMPONENT(NameProbe, Component)
 public:
  void OnCreate() override { Journal().push_back(Owner().Name()); }
  static void Declare(TypeBuilder<NameProbe>&) {}
};

// Hub points into "Wanted", whose children are owed; B (owed) points back at Hub.
const char* kScene = R"({"objects": [
  {"name": "Hub", "id": "hub", "components": [{"type": "Kitchen", "fields": {"other": {"ref": "w"}}}]},
  {"name": "Off", "active": false, "children": [
    {"name": "A", "components": [{"type": "NameProbe"}], "children": [
      {"name": "A1", "components": [{"type": "NameProbe"}]}]},
    {"name": "B", "components": [{"type": "NameProbe"}, {"type": "Kitchen", "fields": {"other": {"ref": "hub"}}}]}]},
  {"name": "Wanted", "active": false, "children": [{"name": "W", "id": "w"}]},
  {"name": "Idle", "active": false, "children": [{"name": "I", "children": [{"name": "I1"}]}, {"name": "J"}]}
]})";

class OwedChildrenTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    TypeRegistry::Add(TypeOf<NameProbe>());
    loader.SetBuildOnFirstUse(true);
  }
};

TEST_F(OwedChildrenTest, AreBuiltWhenNeededAndComeOutAsAWholeLoadMakesThem) {
  const std::size_t before = HandleTable::LiveCount();
  ASSERT_TRUE(loader.LoadSceneText(kScene, "owed.json"));
  // Hub and its Kitchen, Off, Wanted, W (Hub's reference builds its part at load) and Idle;
  // nothing of Off's and Idle's children.
  EXPECT_EQ(HandleTable::LiveCount() - before, 6u);
  SceneObject* hub = Find("Hub");
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(hub->GetComponent<Kitchen>()->other.Get(), Find("Wanted/W"));

  SceneObject* off = Find("Off");
  EXPECT_TRUE(Journal().empty());
  off->SetActive(true);
  // Made inactive, then switched on in tree order like the children of any inactive object.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A", "A1", "B"}));
  EXPECT_EQ(Find("Off/B")->GetComponent<Kitchen>()->other.Get(), hub);  // back out of the part
  EXPECT_EQ(off->ChildCount(), 2u);

  // A look at the children builds them, still switched off.
  SceneObject* idle = Find("Idle");
  ASSERT_EQ(idle->ChildCount(), 2u);
  EXPECT_EQ(idle->Child(0)->Name(), "I");
  EXPECT_EQ(idle->Child(0)->Child(0)->Name(), "I1");
  EXPECT_FALSE(idle->Child(1)->ActiveInHierarchy());
}

TEST_F(OwedChildrenTest, MatchAWholeLoadObjectForObject) {
  World eagerWorld;
  ContentLoader eager{eagerWorld, kFixtureRoot};
  ASSERT_TRUE(eager.LoadSceneText(kScene, "owed.json"));
  ASSERT_TRUE(loader.LoadSceneText(kScene, "owed.json"));
  // Walking everything builds every owed part.
  std::vector<std::string> lazyPaths, eagerPaths;
  for (SceneObject* r : world.Roots()) r->ForEachInTree(true, [&](const SceneObject& o) { lazyPaths.push_back(o.Path()); });
  for (SceneObject* r : eagerWorld.Roots())
    r->ForEachInTree(true, [&](const SceneObject& o) { eagerPaths.push_back(o.Path()); });
  EXPECT_EQ(lazyPaths, eagerPaths);
}

TEST_F(OwedChildrenTest, AreBuiltWhenSwitchedOnInsideAnotherLoad) {
  ASSERT_TRUE(loader.LoadSceneText(kScene, "owed.json"));
  world.BeginLoad();  // someone else's load is running: its end creates what it made
  Find("Off")->SetActive(true);
  EXPECT_TRUE(Journal().empty());
  world.EndLoad();
  ASSERT_EQ(Find("Off")->ChildCount(), 2u);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"A", "A1", "B"}));
  EXPECT_EQ(Find("Off/B")->GetComponent<Kitchen>()->other.Get(), Find("Hub"));
}

TEST_F(OwedChildrenTest, AreNeverBuiltToBeDestroyed) {
  ASSERT_TRUE(loader.LoadSceneText(kScene, "owed.json"));
  const std::size_t loaded = HandleTable::LiveCount();
  world.DestroyNow(Find("Idle"));
  EXPECT_EQ(loaded - HandleTable::LiveCount(), 1u);  // Idle alone: I, I1 and J never existed
  world.UnloadScene();
  EXPECT_TRUE(Journal().empty());  // nothing of Off was built on the way out
}

TEST_F(OwedChildrenTest, ABrokenPartIsReportedWhenBuiltAndTakenAway) {
  const char* scene = R"({"objects": [
  {"name": "Good"},
  {"name": "Off", "active": false, "children": [
    {"name": "Fine", "components": [{"type": "NameProbe"}]},
    {"name": "Bad", "components": [{"type": "Kitchenn"}]}]}
]})";
  {
    // A whole load checks everything at once and refuses the file.
    World eagerWorld;
    ContentLoader eager{eagerWorld, kFixtureRoot};
    LogCapture log;
    EXPECT_FALSE(eager.LoadSceneText(scene, "broken.json"));
  }
  ASSERT_TRUE(loader.LoadSceneText(scene, "broken.json"));
  LogCapture log;
  Find("Off")->SetActive(true);
  const std::vector<std::string> errors = log.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("broken.json:5: Off/Bad, Kitchenn: unknown component type"), std::string::npos) << errors[0];
  EXPECT_EQ(Find("Off")->ChildCount(), 0u);  // nothing of the broken part stays
  EXPECT_TRUE(Journal().empty());            // and none of its creation steps ran
  EXPECT_NE(Find("Good"), nullptr);
  EXPECT_EQ(loader.FailedBuilds(), 1);  // and the run knows
}

// The templates that owed instances copy are looked up at the load, without reading them: a
// missing one fails the load at once, on the line of its instance, however deep it sits.
TEST_F(OwedChildrenTest, AnOwedInstanceOfAMissingTemplateFailsTheLoad) {
  const char* scene = R"({"objects": [
  {"name": "Off", "active": false, "children": [
    {"instance": "enemy"},
    {"name": "Deep", "children": [
      {"instance": "enemyy"}]},
    {"instance": "../enemy"},
    {"instance": "enemyy"}]}
]})";
  LogCapture log;
  EXPECT_FALSE(loader.LoadSceneText(scene, "owed.json"));
  const std::vector<std::string> errors = log.Errors();
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("owed.json:5: Off, instance: template \"enemyy\" not found (tests/fixtures/content/templates/enemyy.json)"),
            std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("owed.json:6: Off, instance: bad template name \"../enemy\""), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("owed.json:7: Off, instance: template \"enemyy\" not found"), std::string::npos) << errors[2];
  EXPECT_TRUE(world.Roots().empty());

  // Good names only: the load goes through and reads no template until the part is built.
  const char* good = R"({"objects": [{"name": "Off", "active": false, "children": [{"instance": "enemy"}]}]})";
  ASSERT_TRUE(loader.LoadSceneText(good, "owed.json"));
  EXPECT_EQ(world.TemplateStore().ChildCount(), 0u);
  Find("Off")->SetActive(true);
  EXPECT_EQ(Find("Off")->ChildCount(), 1u);
}

// A scene that replaces the current one is built beside it; when it cannot be loaded the current
// scene goes on as it was: its objects, its template copies and the parts it still owes.
TEST_F(OwedChildrenTest, ASceneThatCannotReplaceTheCurrentOneLeavesItWhole) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("tf_replace_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "scenes");
  fs::copy(std::string(kFixtureRoot) + "/templates", root / "templates");
  auto write = [&](const char* name, const char* text) { std::ofstream(root / "scenes" / name) << text; };
  write("Current.json", R"({"objects": [
    {"name": "Keep", "components": [{"type": "NameProbe"}]},
    {"name": "Off", "active": false, "children": [{"instance": "enemy", "name": "E"}]}]})");
  write("BadType.json", R"({"objects": [{"name": "X", "components": [{"type": "NameProbe"}, {"type": "Kitchenn"}]}]})");
  write("Malformed.json", R"({"objects": [)");
  write("MissingTemplate.json", R"({"objects": [{"name": "Off", "active": false, "children": [{"instance": "nope"}]}]})");
  World w;
  w.GetLayers() = world.GetLayers();  // the project's layer names, as in the fixture's world
  ContentLoader& content = InstallContent(w, root.string());
  content.SetBuildOnFirstUse(true);
  ASSERT_TRUE(w.LoadSceneNow("Current"));
  SceneObject* keep = FindPath(w, "Keep");
  SceneObject* enemy = content.LoadTemplate("enemy");
  ASSERT_NE(enemy, nullptr);
  for (const char* broken : {"BadType", "Malformed", "MissingTemplate", "Nowhere"}) {
    SCOPED_TRACE(broken);
    Journal().clear();
    LogCapture log;
    w.RequestSceneLoad(broken);
    w.StepFrame(1.0f / 60);
    EXPECT_FALSE(w.LoadRequestedScene());
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(w.SceneName(), "Current");
    EXPECT_EQ(FindPath(w, "Keep"), keep);
    EXPECT_EQ(FindPath(w, "X"), nullptr);
    EXPECT_TRUE(Journal().empty());  // no creation step of the refused scene ran
    EXPECT_EQ(content.LoadTemplate("enemy"), enemy);  // the same copy, with what was written into it
  }
  FindPath(w, "Off")->SetActive(true);
  EXPECT_NE(FindPath(w, "Off/E"), nullptr);  // the part it still owed builds as before
  // A good scene replaces it: the old objects go before the new ones' creation steps.
  const Ref<SceneObject> old(keep);
  ASSERT_TRUE(w.LoadSceneNow("Current"));
  EXPECT_EQ(old.Get(), nullptr);
  EXPECT_NE(FindPath(w, "Keep"), nullptr);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Keep"}));
  EXPECT_EQ(w.TemplateStore().ChildCount(), 0u);  // the old copies went with the old scene
  fs::remove_all(root);
}

}  // namespace
}  // namespace tf::ctest
