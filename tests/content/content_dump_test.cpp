// The scene dump's shape, and the layer names file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/content/scene_dump.h"
#include "platform/core/log.h"
#include "tests/content/content_test_fixture.h"

namespace tf::ctest {
namespace {

// Checks the JSON that DumpScene and DumpObject write for a world, and the table of layer names
// that turns layer indices into names in that dump. The dump tests load a fixture scene or an
// inline one, dump the world and look values up by key and position. The layer tests work on the
// world's own table, and one of them compares it with the table of a second world. ExpectVec
// serves the vectors; its ASSERT returns from the helper alone, so the calling test goes on after
// a value of the wrong shape.
void ExpectVec(const Json& j, const Vec3& v, float eps = 1e-3f) {
  ASSERT_TRUE(j.is_array() && j.size() == 3) << j;
  EXPECT_NEAR(j[0].get<float>(), v.x, eps) << j;
  EXPECT_NEAR(j[1].get<float>(), v.y, eps) << j;
  EXPECT_NEAR(j[2].get<float>(), v.z, eps) << j;
}

using SceneDump = ContentTest;

TEST_F(SceneDump, WritesTheTreeTransformsAndEveryDeclaredField) {
  ASSERT_TRUE(loader.LoadScene("AllFields"));
  const Json d = DumpScene(world);
  const Json& objects = d["objects"];
  // An ASSERT, since the lines below index a const Json, which does not check that an element
  // exists.
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_EQ(objects[0]["name"], "Level");
  EXPECT_EQ(objects[1]["name"], "Target");
  EXPECT_EQ(objects[2]["name"], "Shell Box");
  EXPECT_EQ(objects[3]["name"], "SpawnPoint");

  const Json& level = objects[0];
  EXPECT_EQ(level["tag"], "Level");
  EXPECT_EQ(level["layer"], "Ground");
  ExpectVec(level["localRotation"], {0, 90, 0});
  const Json& gun = level["children"][0];
  EXPECT_EQ(gun["name"], "Gun");
  EXPECT_EQ(gun["layer"], "Player");
  EXPECT_EQ(gun["activeInHierarchy"], true);
  ExpectVec(gun["localPosition"], {0, 0, 1});
  // localPosition is relative to Level and position is in world space, so the same object shows
  // (0, 0, 1) and (3, 2, 3).
  ExpectVec(gun["position"], {3, 2, 3});
  ExpectVec(gun["scale"], {2, 2, 2});
  ExpectVec(gun["rotation"], {0, 90, 0});
  const Json& hidden = level["children"][1];
  EXPECT_EQ(hidden["activeSelf"], false);
  EXPECT_EQ(hidden["activeInHierarchy"], false);
  EXPECT_EQ(hidden["components"][0]["enabled"], false);

  const Json& kitchen = gun["components"][0];
  EXPECT_EQ(kitchen["type"], "Kitchen");
  const Json& f = kitchen["fields"];
  // Every declared field is there, set in the file or not.
  std::vector<std::string> declared, dumped;
  for (const FieldInfo& fi : TypeOf<Kitchen>().fields) declared.push_back(fi.name);
  for (auto it = f.begin(); it != f.end(); ++it) dumped.push_back(it.key());
  std::sort(declared.begin(), declared.end());
  // Only the declared names were sorted: the dumped keys are expected in key order already, as the
  // Json object iterates. Comparing whole lists catches a field too many as well as one missing.
  EXPECT_EQ(dumped, declared);

  EXPECT_EQ(f["count"], 42);
  EXPECT_EQ(f["label"], "hello");
  EXPECT_EQ(f["mood"], "Angry");
  EXPECT_EQ(f["numbers"], Json::array({1, 2, 3}));
  ExpectVec(f["turn"], {0, 90, 0});
  // References as object paths, components with their type, templates in the template store.
  EXPECT_EQ(f["other"], "Target");
  EXPECT_EQ(f["receiver"], "Target#Receiver");
  // An empty reference keeps its place in the list as null, so the other indices hold.
  EXPECT_EQ(f["others"], Json::array({"Level", "SpawnPoint", nullptr}));
  EXPECT_EQ(f["wave"]["spawn"], "SpawnPoint");
  EXPECT_EQ(f["wave"]["count"], 5);
  EXPECT_EQ(f["bullet"], "(templates)/Bullet");
  EXPECT_EQ(f["mask"], Json::array({"Enemy", "Obstacle"}));
  EXPECT_EQ(f["mesh"], "Cube");
  EXPECT_EQ(f["onHit"], Json::parse(R"({"target": "Target#Receiver", "method": "Count", "arg": 3})"));
  // Ping takes no argument, so no "arg" key is written.
  EXPECT_EQ(f["onDone"][0], Json::parse(R"({"target": "Target#Receiver", "method": "Ping"})"));
  EXPECT_EQ(f["onDone"][3], Json::parse(R"({"target": "Target#LoudReceiver", "method": "Scale", "arg": 1.5})"));

  // A reference whose target is gone is written as null.
  world.DestroyNow(FindPath(world, "Target"));
  // Copied by value: the chain of lookups ends in a reference into a temporary dump, which is gone
  // after this statement.
  const Json after = DumpScene(world)["objects"][0]["children"][0]["components"][0]["fields"];
  EXPECT_TRUE(after["other"].is_null());
  EXPECT_TRUE(after["onHit"]["target"].is_null());
}

TEST_F(SceneDump, LayerMasksOfEveryLayerAndOfNone) {
  ASSERT_TRUE(loader.LoadSceneText(R"({"objects": [{"name": "A", "components": [
      {"type": "Kitchen", "fields": {"mask": "everything"}}, {"type": "Kitchen", "fields": {"mask": "nothing"}}]}]})",
                                   "masks.json"));
  const Json c = DumpScene(world)["objects"][0]["components"];
  EXPECT_EQ(c[0]["fields"]["mask"], "everything");
  EXPECT_EQ(c[1]["fields"]["mask"], Json::array());
  // All 32 bits are set, also those of layers without a name.
  EXPECT_EQ(Find("A")->GetComponent<Kitchen>()->mask.bits, 0xffffffffu);
}

using LayerNames = ContentTest;

TEST_F(LayerNames, TheProjectFileNamesTheGameLayers) {
  EXPECT_EQ(world.GetLayers().IndexOf("Default"), 0);
  EXPECT_EQ(world.GetLayers().IndexOf("IgnoreRaycast"), 2);
  EXPECT_EQ(world.GetLayers().IndexOf("UI"), 5);
  EXPECT_EQ(world.GetLayers().IndexOf("Ground"), 8);
  EXPECT_EQ(world.GetLayers().IndexOf("Player"), 9);
  EXPECT_EQ(world.GetLayers().IndexOf("Stickman"), 10);
  // The tests below rely on 11: they set it as a number and expect the name back.
  EXPECT_EQ(world.GetLayers().IndexOf("Enemy"), 11);
  EXPECT_EQ(world.GetLayers().IndexOf("Obstacle"), 12);
  EXPECT_EQ(world.GetLayers().IndexOf("Bullet"), 13);
  EXPECT_EQ(world.GetLayers().IndexOf("KillZone"), 14);
}

// Each world reads layers by its own table: one that loaded nothing knows only the built-in names,
// and its dump writes an unnamed layer as its number.
TEST_F(LayerNames, BelongToTheWorldThatLoadedThem) {
  World other;
  EXPECT_EQ(other.GetLayers().IndexOf("Default"), 0);
  EXPECT_EQ(other.GetLayers().IndexOf("Enemy"), -1);
  SceneObject* mine = world.CreateObject("mine");
  SceneObject* theirs = other.CreateObject("theirs");
  mine->SetLayer(11);
  theirs->SetLayer(11);
  EXPECT_EQ(DumpObject(*mine)["layer"], "Enemy");
  EXPECT_EQ(DumpObject(*theirs)["layer"], 11);
  // The object was put on layer 11 before this name existed, yet the dump shows it: the object
  // holds the number and the name is looked up when dumping.
  other.GetLayers().SetName(11, "Lava");
  EXPECT_EQ(DumpObject(*theirs)["layer"], "Lava");
  EXPECT_EQ(world.GetLayers().IndexOf("Lava"), -1);
}

TEST_F(LayerNames, ABadFileIsReportedAndChangesNothing) {
  // The malformed case fails at column 26 because its text is 25 characters long and the parser
  // reports one past the end. Where Lava and Magma share an index, the line given is that of the
  // second name, not the first.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {R"({"layers": {"Lava": 32}})", "layers.json:1: layers.Lava: expected an index from 0 to 31"},
      {R"({"layers": {"Lava": -1}})", "layers.json:1: layers.Lava: expected an index from 0 to 31"},
      {R"({"layers": {"Lava": "8"}})", "layers.json:1: layers.Lava: expected an integer"},
      {R"({"layers": {"Default": 3}})", "layers.json:1: layers.Default: \"Default\" is built in at 0"},
      {R"({"layers": {"Lava": 20,
                      "Magma": 20}})", "layers.json:2: layers.Magma: layers \"Lava\" and \"Magma\" share index 20"},
      {R"({"layers": {"Lava": 2}})", "layers.json:1: layers.Lava: layers \"IgnoreRaycast\" and \"Lava\" share index 2"},
      {R"({"layers": {"": 20}})", "layers.json:1: layers.: a layer name is empty"},
      {R"({"layers": ["Default"]})", "layers.json:1: layers: expected an object of named entries"},
      {R"({"layers": {}, "extra": 1})", "layers.json:1: extra: unknown field of LayerFile"},
      {R"({"layer": {"Lava": 20}})", "layers.json:1: layer: unknown field of LayerFile"},
      {R"({"layers": {"Lava": 20}, )", "layers.json:1:26: malformed JSON"},
  };
  for (const Case& c : cases) {
    // A fresh capture per case, so a line from an earlier case cannot satisfy this one.
    LogCapture log;
    EXPECT_FALSE(ParseLayerNames(world.GetLayers(), c.text, "layers.json")) << c.text;
    EXPECT_TRUE(log.Contains(std::string("content: ") + c.expected)) << testing::PrintToString(log.Lines());
    EXPECT_EQ(world.GetLayers().IndexOf("Enemy"), 11) << c.text;
    // Some cases hold a valid "Lava": 20 beside the fault; -1 shows that no part of a refused file
    // is applied.
    EXPECT_EQ(world.GetLayers().IndexOf("Lava"), -1) << c.text;
  }
  LogCapture log;
  EXPECT_FALSE(LoadLayerNames(world.GetLayers(), "tests/fixtures/content/no_such_layers.json"));
  EXPECT_TRUE(log.Contains("no_such_layers.json: cannot read file"));
}

}  // namespace
}  // namespace tf::ctest
