// Broken content: each fault is one clear error line, the load fails and leaves nothing behind.
#include <gtest/gtest.h>

#include <cctype>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/content/json_document.h"
#include "platform/content/packed_json.h"
#include "platform/core/log.h"
#include "tests/content/content_test_fixture.h"

namespace tf::ctest {
namespace {

// Feeds faulty content to ContentLoader and checks that the load returns false, that the log holds
// the expected lines and that the world is left without objects. Single faults sit in the kCases
// table; SceneText turns a row into a file, and both BrokenContent tests run on each row, one from
// memory, the other from disk as JSON and then as packs. The ContentErrors tests cover what a row
// cannot: the order of many errors, time, file kinds and sizes, nesting, long values, and loads
// that follow or overlap another.
struct BrokenCase {
  const char* name;
  const char* text;      // one object entry placed on line 3 after a good object, or a whole file
  const char* expected;  // fragment of the error line
  int lines = 1;         // error lines the case logs
  bool wholeFile = false;
};

// googletest finds this by its name and signature and prints the case's name rather than the raw
// bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

std::string SceneText(const BrokenCase& c) {
  if (c.wholeFile) return c.text;
  return std::string("{\"objects\": [\n  {\"name\": \"Good\", \"components\": [{\"type\": \"OrderProbe\"}]},\n") + c.text +
         "\n]}\n";
}

// expected is a fragment, so a row may leave out the file, the line or the tail of the message.
// Columns tell where the parser stopped: in the first row column 18 is the } after the stray
// comma, and in the second column 37 is the last character of 1e400. A few rows expect more than
// one line: 2 for the template with errors, 3 for the instance cycle.
const BrokenCase kCases[] = {
    // File structure.
    {"malformed", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}", "broken.json:3:18: malformed JSON", 1, true},
    // Beyond the range of a double: the parser's range error is one located line, like any other.
    {"number beyond a double", "{\"objects\": [\n  {\"name\": \"A\", \"position\": [0, 1e400, 0]}\n]}",
     "broken.json:2:37: malformed JSON: number overflow parsing '1e400'", 1, true},
    {"negative number beyond a double", "{\"objects\": [], \"x\": -1e99999}", "broken.json:1:29: malformed JSON: number overflow", 1,
     true},
    {"invalid UTF-8", "{\"objects\": [{\"name\": \"\xff\"}]}", "broken.json:1:24: malformed JSON: syntax error while parsing value - invalid string: ill-formed UTF-8 byte", 1, true},
    {"not an object", "[1, 2]", "broken.json:1: expected a scene", 1, true},
    {"no objects", "{\"scene\": \"X\"}", "broken.json:1: expected \"objects\"", 1, true},
    {"unknown top key", "{\"objects\": [], \"extras\": 1}", "broken.json:1: unknown key \"extras\"", 1, true},
    // Object entries.
    {"unknown object key", R"({"name": "A", "colour": 1})", "broken.json:3: A: unknown key \"colour\""},
    // Text from the file that would break the line is escaped: every error stays one line.
    {"line break in a key", R"({"name": "A", "col\nour\u0001": 1})", "broken.json:3: A: unknown key \"col\\nour\\u0001\""},
    {"line break in a name", R"({"name": "A\r\n\tB", "colour": 1})", "A\\r\\n\\tB: unknown key"},
    {"slash in name", R"({"name": "A/B"})", "A/B, name: object names cannot contain '/'"},
    {"active not boolean", R"({"name": "A", "active": "yes"})", "A, active: expected true or false"},
    {"position not numbers", R"({"name": "A", "position": [0, "a", 0]})", "A, position: expected 3D vector components to be numbers"},
    {"unknown layer", R"({"name": "A", "layer": "Lava"})", "broken.json:3: A, layer: unknown layer \"Lava\""},
    {"duplicate id", R"({"name": "A", "id": "good"}, {"name": "B", "id": "good"})", "B, id: duplicate id \"good\""},
    // Components and fields.
    {"unknown component type", R"({"name": "A", "components": [{"type": "Kitchenn"}]})", "broken.json:3: A, Kitchenn: unknown component type"},
    {"a broken component's id is not dangling too", R"({"name": "A", "components": [{"type": "Nope", "id": "n"}, {"type": "Kitchen", "fields": {"receiver": {"ref": "n"}, "onHit": {"target": {"ref": "n"}, "method": "Ping"}}}]})",
     "A, Nope: unknown component type"},
    {"a broken instance's id is not dangling too", R"({"instance": "nope", "id": "n"}, {"name": "B", "components": [{"type": "Kitchen", "fields": {"other": {"ref": "n"}}}]})",
     "nope, instance: template \"nope\" not found"},
    {"fields not an object", R"({"name": "A", "components": [{"type": "Kitchen", "fields": [1]}]})", "A, Kitchen: expected \"fields\" as an object of field values"},
    {"component without type", R"({"name": "A", "components": [{"fields": {}}]})", "A: a component entry needs its \"type\" name"},
    {"unknown component key", R"({"name": "A", "components": [{"type": "Kitchen", "feilds": {}}]})", "A, Kitchen: unknown key \"feilds\""},
    {"enabled not boolean", R"({"name": "A", "components": [{"type": "Kitchen", "enabled": 1}]})", "A, Kitchen.enabled: expected true or false"},
    {"unknown field", R"({"name": "A", "components": [{"type": "Kitchen", "fields": {"speeed": 1}}]})", "broken.json:3: A, Kitchen.speeed: unknown field"},
    {"wrong value type", R"({"name": "Level", "children": [{"name": "Gun", "components": [{"type": "Kitchen", "fields": {"speed": "fast"}}]}]})",
     "Level/Gun, Kitchen.speed: expected a number"},
    {"integer out of range", R"({"name": "A", "components": [{"type": "Kitchen", "fields": {"count": 3000000000}}]})", "Kitchen.count: integer out of 32-bit range"},
    {"vector size", R"({"name": "A", "components": [{"type": "Kitchen", "fields": {"offset": [1, 2]}}]})", "Kitchen.offset: expected 3D vector as an array of 3 numbers"},
    {"list element", R"({"name": "A", "components": [{"type": "Kitchen", "fields": {"numbers": [1, "x"]}}]})", "A, Kitchen.numbers[1]: expected an integer"},
    {"record field", R"({"name": "A", "components": [{"type": "Kitchen", "fields": {"wave": {"count": true}}}]})", "A, Kitchen.wave.count: expected an integer"},
    {"unknown record field", R"({"name": "A", "components": [{"type": "Kitchen", "fields": {"waves": [{"cnt": 1}]}}]})", "A, Kitchen.waves[0].cnt: unknown field of Wave"},
    {"enum name", R"({"name": "A", "components": [{"type": "Kitchen", "fields": {"mood": "Happy"}}]})", "Kitchen.mood: expected one of: Calm, Angry, Sleepy"},
    {"colour range", R"({"name": "A", "components": [{"type": "Kitchen", "fields": {"tint": [300, 0, 0]}}]})", "Kitchen.tint: colour components are 0 to 255"},
    // References.
    {"dangling reference", R"({"name": "A", "components": [{"type": "Kitchen", "fields": {"other": {"ref": "ghost"}}}]})",
     "broken.json:3: A, Kitchen.other: dangling reference: nothing has id \"ghost\""},
    {"dangling reference in a record", R"({"name": "A", "components": [{"type": "Kitchen", "fields": {"waves": [{}, {"spawn": {"ref": "ghost"}}]}}]})",
     "A, Kitchen.waves[1].spawn: dangling reference"},
    {"reference not an object", R"({"name": "A", "components": [{"type": "Kitchen", "fields": {"other": "ghost"}}]})",
     "Kitchen.other: expected a reference {\"ref\": \"id\"}, a template {\"template\": \"name\"} or null"},
    {"missing required reference", R"({"name": "A", "id": "a", "components": [{"type": "Needy", "fields": {"must": {"ref": "a"}}}]})",
     "broken.json:3: A, Needy.mustReceiver: missing required reference"},
    {"reference to the wrong component type", R"({"name": "A", "components": [{"type": "Kitchen", "id": "k", "fields": {"receiver": {"ref": "k"}}}]})",
     "Kitchen.receiver: \"k\" is a Kitchen, expected Receiver"},
    {"object without the referenced type", R"({"name": "A", "id": "a", "components": [{"type": "Kitchen", "fields": {"receiver": {"ref": "a"}}}]})",
     "Kitchen.receiver: object \"a\" has no Receiver"},
    // Templates and instances.
    {"missing template", R"({"name": "A", "components": [{"type": "Kitchen", "fields": {"bullet": {"template": "nope"}}}]})",
     "A, Kitchen.bullet: template \"nope\" not found (tests/fixtures/content/templates/nope.json)"},
    {"template name leaving its folder", R"({"name": "A", "components": [{"type": "Kitchen", "fields": {"bullet": {"template": "../scenes/Order"}}}]})",
     "Kitchen.bullet: bad template name \"../scenes/Order\""},
    {"missing instance", R"({"instance": "nope"})", "broken.json:3: nope, instance: template \"nope\" not found"},
    {"template with errors", R"({"instance": "broken_enemy"})",
     "content: tests/fixtures/content/templates/broken_enemy.json:7: Enemy/Body, Kitchen.nope: unknown field", 2},
    {"instance cycle", R"({"instance": "cycle_a"})", "template instance cycle: cycle_a -> cycle_b -> cycle_a", 3},
    {"override of a missing child", R"({"instance": "enemy", "name": "E", "overrides": {"Head/Kitchen.count": 1}})",
     "E, Head/Kitchen.count: no child \"Head\" under \"E\""},
    {"override key without a field", R"({"instance": "enemy", "name": "E", "overrides": {"count": 1}})",
     "E, count: an override key is \"[child/path/]Type.field\""},
    {"override of a missing component", R"({"instance": "enemy", "name": "E", "overrides": {"Body/Needy.must": null}})",
     "E/Body, Needy.must: the object has no Needy"},
    {"override of an unknown field", R"({"instance": "enemy", "name": "E", "overrides": {"Body/Kitchen.cnt": 1}})",
     "E/Body, Kitchen.cnt: unknown field"},
    {"override of the wrong type", R"({"instance": "enemy", "name": "E", "overrides": {"Body/Kitchen.count": "five"}})",
     "E/Body, Kitchen.count: expected an integer"},
    {"override with a dangling reference", R"({"instance": "enemy", "name": "E", "overrides": {"Body/Kitchen.other": {"ref": "self"}}})",
     "E/Body, Kitchen.other: dangling reference: nothing has id \"self\""},
    // Layers and assets.
    {"unknown layer in a mask", R"({"name": "A", "components": [{"type": "Kitchen", "fields": {"mask": ["Enemy", "Lava"]}}]})",
     "A, Kitchen.mask: unknown layer \"Lava\""},
    {"mask not a list", R"({"name": "A", "components": [{"type": "Kitchen", "fields": {"mask": 3}}]})",
     "Kitchen.mask: expected a list of layer names, \"everything\" or \"nothing\""},
    {"unknown asset", R"({"name": "A", "components": [{"type": "Kitchen", "fields": {"mesh": "Sphere"}}]})", "A, Kitchen.mesh: unknown mesh \"Sphere\""},
    // Events.
    {"event method not registered", R"({"name": "A", "components": [{"type": "Receiver", "id": "r"}, {"type": "Kitchen", "fields": {"onHit": {"target": {"ref": "r"}, "method": "Pong"}}}]})",
     "A, Kitchen.onHit: Receiver has no event method \"Pong\""},
    {"event argument of the wrong kind", R"({"name": "A", "components": [{"type": "Receiver", "id": "r"}, {"type": "Kitchen", "fields": {"onHit": {"target": {"ref": "r"}, "method": "Count", "arg": "three"}}}]})",
     "Kitchen.onHit: Receiver.Count takes an integer as \"arg\""},
    {"event argument missing", R"({"name": "A", "components": [{"type": "Receiver", "id": "r"}, {"type": "Kitchen", "fields": {"onHit": {"target": {"ref": "r"}, "method": "Say"}}}]})",
     "Receiver.Say takes a string as \"arg\""},
    {"event argument not taken", R"({"name": "A", "components": [{"type": "Receiver", "id": "r"}, {"type": "Kitchen", "fields": {"onHit": {"target": {"ref": "r"}, "method": "Ping", "arg": 1}}}]})",
     "Receiver.Ping takes no argument"},
    {"event on an object without a type", R"({"name": "A", "id": "a", "components": [{"type": "Receiver"}, {"type": "Kitchen", "fields": {"onHit": {"target": {"ref": "a"}, "method": "Ping"}}}]})",
     "event target \"a\" is an object: name its component with \"type\""},
    {"event type not the target's", R"({"name": "A", "components": [{"type": "Receiver", "id": "r"}, {"type": "Kitchen", "fields": {"onHit": {"target": {"ref": "r"}, "type": "Kitchen", "method": "Ping"}}}]})",
     "event target \"r\" is a Receiver, not Kitchen"},
    {"event with an unknown key", R"({"name": "A", "components": [{"type": "Receiver", "id": "r"}, {"type": "Kitchen", "fields": {"onHit": {"target": {"ref": "r"}, "method": "Ping", "args": 1}}}]})",
     "Kitchen.onHit: unknown event key \"args\""},
    {"dangling event target in a list", R"({"name": "A", "components": [{"type": "Receiver", "id": "r"}, {"type": "Kitchen", "fields": {"onDone": [{"target": {"ref": "r"}, "method": "Ping"}, {"target": {"ref": "zz"}, "method": "Ping"}]}}]})",
     "A, Kitchen.onDone[1]: dangling event target: nothing has id \"zz\""},
};

// Adds the row as a parameter to the ContentTest setup; googletest builds a new fixture object for
// each row and test.
class BrokenContent : public ContentTest, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenContent, LogsTheFaultAndLeavesNothing) {
  const BrokenCase& c = GetParam();
  // Counted before the load, so that handles the fixture already holds do not matter; the last
  // check compares with this.
  const std::size_t liveBefore = HandleTable::LiveCount();
  LogCapture log;
  EXPECT_FALSE(loader.LoadSceneText(SceneText(c), "broken.json"));
  // The exact count also proves that a fault draws no follow-up errors, such as dangling
  // references to the id of a component that failed to build.
  EXPECT_EQ(static_cast<int>(log.Lines().size()), c.lines) << testing::PrintToString(log.Lines());
  EXPECT_TRUE(log.Contains(c.expected)) << "expected \"" << c.expected << "\" in " << testing::PrintToString(log.Lines());
  for (const std::string& line : log.Lines()) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(line.rfind("content: ", 0), 0u) << line;
    // Rows with line breaks in a name or key would fail here if that text were logged unescaped.
    EXPECT_EQ(line.find_first_of("\n\r"), std::string::npos) << line;
  }
  // Nothing of the file is left, and not one creation step of its good part ran.
  EXPECT_TRUE(world.Roots().empty());
  // Templates read during the failed load must go too, as in the rows with instances.
  EXPECT_EQ(world.TemplateStore().ChildCount(), 0u);
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(HandleTable::LiveCount(), liveBefore);
}

// Read from packs made at build time, a broken file is reported line for line as from its JSON:
// the same errors, the same files, lines and fields.
TEST_P(BrokenContent, IsReportedTheSameWhenReadFromPacks) {
  namespace fs = std::filesystem;
  const BrokenCase& c = GetParam();
  // The process id keeps parallel test runs apart. Rows run in the same process share the folder,
  // so each starts by removing it; that also clears what a failed ASSERT in an earlier row left
  // behind.
  const fs::path root = fs::temp_directory_path() / ("tf-packed-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "scenes");
  // Rows refer to these templates by name. Without options, copy takes the files of the folder but
  // no subfolders.
  fs::copy(fs::path(kFixtureRoot) / "templates", root / "templates");
  // The unnamed stream is destroyed at the end of the statement, so the file is flushed and closed
  // before packing reads it.
  std::ofstream(root / "scenes" / "broken.json", std::ios::binary) << SceneText(c);
  std::string error;
  {
    LogCapture quiet;  // the broken files' own errors while packing
    // Packing has to succeed even with a broken file in the folder; its complaints go to quiet and
    // are not compared.
    ASSERT_TRUE(PackContentFolder(root.string(), (root / "packed").string(), error)) << error;
  }
  // The bool packs is the index: 0 holds the lines of the JSON run, 1 those of the packed run.
  std::vector<std::string> lines[2];
  int packedReads = 0;
  for (const bool packs : {false, true}) {
    // Both runs use the same root, so the paths in their messages agree. They also share the
    // world, which works because a failed load leaves nothing in it.
    ContentLoader files(world, root.string());
    files.SetBuildOnFirstUse(true);
    if (packs) files.SetPackedRoot((root / "packed").string());
    LogCapture log;
    EXPECT_FALSE(files.LoadScene("broken"));
    lines[packs] = log.Lines();
    if (packs) packedReads = files.PackedReads();
  }
  fs::remove_all(root);
  EXPECT_EQ(lines[1], lines[0]);
  // Equality alone would pass if both runs logged nothing.
  EXPECT_EQ(static_cast<int>(lines[1].size()), c.lines);
  // Only a file that is not JSON at all has no pack to read.
  EXPECT_EQ(packedReads > 0, nlohmann::json::accept(SceneText(c))) << packedReads;
}

// googletest allows only letters, digits and underscores in these names and needs them unique, so
// two rows must differ in more than punctuation; "invalid UTF-8" becomes invalid_UTF_8. The cast
// in the loop matters because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Content, BrokenContent, testing::ValuesIn(kCases), [](const testing::TestParamInfo<BrokenCase>& i) {
  std::string n;
  for (const char* p = i.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
});

using ContentErrors = ContentTest;

TEST_F(ContentErrors, EveryErrorOfAFileIsReportedWithItsLineInFileOrder) {
  const char* text = R"({"objects": [
  {"name": "A", "components": [{"type": "Kitchen", "fields": {
    "speeed": 1,
    "other": {"ref": "ghost"},
    "mask": ["Lava"]}}]},
  {"name": "B", "layer": "Nowhere"}
]})";
  LogCapture log;
  EXPECT_FALSE(loader.LoadSceneText(text, "many.json"));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "content: many.json:3: A, Kitchen.speeed: unknown field",
                             "content: many.json:4: A, Kitchen.other: dangling reference: nothing has id \"ghost\"",
                             "content: many.json:5: A, Kitchen.mask: unknown layer \"Lava\"",
                             "content: many.json:6: B, layer: unknown layer \"Nowhere\"",
                         }));
}

// Each error's line is found again without rescanning the file, so thousands of errors cost about
// as much as reading the file once. Errors in many entries and in one huge object both count.
TEST_F(ContentErrors, ManyErrorsAreReportedInTimeThatGrowsWithTheirNumber) {
  // Builds n errors, one to a line: n / 2 objects with an unknown key, then one object with n - n
  // / 2 unknown fields, so an odd n still gives n. The last field has no comma after it, or the
  // text would be malformed and the other errors would not be reached.
  auto scene = [](int n) {
    std::string text = "{\"objects\": [\n";
    for (int i = 0; i < n / 2; ++i) text += "  {\"name\": \"A\", \"colour\": 1},\n";
    text += "  {\"name\": \"B\", \"components\": [{\"type\": \"Kitchen\", \"fields\": {\n";
    for (int i = 0; i < n - n / 2; ++i) text += "    \"f" + std::to_string(i) + "\": 1" + (i + 1 < n - n / 2 ? ",\n" : "\n");
    text += "  }}]}\n]}\n";
    return text;
  };
  auto timed = [&](int n) {
    // The text is built before the clock starts, so only the load is measured.
    const std::string text = scene(n);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(loader.LoadSceneText(text, "many.json"));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // The best of three runs each, so that a loaded machine's pauses do not decide the ratio.
  auto best = [&](int n) {
    double t = 1e9;
    for (int run = 0; run < 3; ++run) {
      // A new capture for each run, so lines do not pile up across runs.
      LogCapture quiet;
      t = std::min(t, timed(n));
    }
    return t;
  };
  const double tSmall = best(4000);
  const double tLarge = best(32000);
  LogCapture log;
  // Run again for its lines; the time is not used.
  timed(32000);
  ASSERT_EQ(log.Lines().size(), 32000u);
  // Every line still names the right place: the entries first, then the fields in file order.
  EXPECT_EQ(log.Lines()[0], "content: many.json:2: A: unknown key \"colour\"");
  EXPECT_EQ(log.Lines()[15999], "content: many.json:16001: A: unknown key \"colour\"");
  EXPECT_EQ(log.Lines()[16000], "content: many.json:16003: B, Kitchen.f0: unknown field");
  EXPECT_EQ(log.Lines()[31999], "content: many.json:32002: B, Kitchen.f15999: unknown field");
  // Eight times the errors: about eight times the work, far from the 64 of a square law (a square
  // law took seconds here; the slack is for a loaded machine).
  EXPECT_LT(tLarge, 32 * tSmall + 0.25) << tSmall << " s for 4000 errors, " << tLarge << " s for 32000";
}

// Content files come from a folder anyone can put anything into: a pipe, a device, a folder, a
// file of any size, a number no double holds. Each is one located line and a failed load.
TEST_F(ContentErrors, OnlyRegularFilesOfAContentSizeAreReadAndNothingAborts) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("tf-content-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "scenes");
  fs::create_directories(root / "templates");
  auto write = [](const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; };
  // Opening a pipe for reading waits for a writer, and here none comes: a loader that opened it
  // without checking its kind would hang.
  ASSERT_EQ(::mkfifo((root / "scenes" / "Pipe.json").c_str(), 0644), 0);
  // /dev/zero has no end, so reading up to the end of the file would not finish; it has to be
  // refused by its kind.
  fs::create_symlink("/dev/zero", root / "scenes" / "Endless.json");
  fs::create_directory(root / "scenes" / "Folder.json");
  std::string big = "{\"objects\": []}";
  // Spaces after the value keep it valid JSON, so size is the one reason to refuse it: one byte
  // over the limit here, exactly at the limit for Fits.json, which must load.
  big.resize(kMaxContentFileBytes + 1, ' ');
  write(root / "scenes" / "Huge.json", big);
  std::string fits = "{\"objects\": []}";
  fits.resize(kMaxContentFileBytes, ' ');
  write(root / "scenes" / "Fits.json", fits);
  write(root / "templates" / "far.json", "{\"object\": {\"name\": \"Far\",\n  \"scale\": [1, 1e400, 1]}}");
  write(root / "scenes" / "UsesFar.json", "{\"objects\": [{\"instance\": \"far\"}]}");
  write(root / "layers.json", "{\"layers\": {\"Enemy\": 1e400}}");

  // Works on the fixture's world, which already has layer names, but reads from a root of its own.
  ContentLoader files(world, root.string());
  // Kept to compare after the failed read of layers.json. The ASSERT matters: with -1 here, the
  // comparison at the end would also pass for a table without Enemy.
  const int enemyLayer = world.GetLayers().IndexOf("Enemy");
  ASSERT_GE(enemyLayer, 0);
  struct Case {
    const char* scene;
    std::string line;  // the one logged line
  } cases[] = {
      {"Pipe", "content: " + files.ScenePath("Pipe") + ": cannot read file (not a regular file)"},
      {"Endless", "content: " + files.ScenePath("Endless") + ": cannot read file (not a regular file)"},
      {"Folder", "content: " + files.ScenePath("Folder") + ": cannot read file (not a regular file)"},
      {"Huge", "content: " + files.ScenePath("Huge") + ": cannot read file (larger than 16 MB)"},
      {"Missing", "content: " + files.ScenePath("Missing") + ": cannot read file"},
      {"UsesFar", "content: " + files.TemplatePath("far") + ":2:20: malformed JSON: number overflow parsing '1e400'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    LogCapture log;
    EXPECT_FALSE(files.LoadScene(c.scene));
    ASSERT_FALSE(log.Lines().empty());
    // The first line alone is compared, since a faulty template can log more than one, as the
    // "template with errors" row does.
    EXPECT_EQ(log.Lines()[0], c.line);
    EXPECT_TRUE(world.Roots().empty());
  }
  {
    LogCapture log;
    EXPECT_TRUE(files.LoadScene("Fits"));
    EXPECT_TRUE(log.Lines().empty());
  }
  {
    LogCapture log;
    EXPECT_FALSE(LoadLayerNames(world.GetLayers(), (root / "layers.json").string()));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"content: " + (root / "layers.json").string() +
                                                    ":1:26: malformed JSON: number overflow parsing '1e400'"});
    EXPECT_EQ(world.GetLayers().IndexOf("Enemy"), enemyLayer);  // the names in use stay
  }
  fs::remove_all(root);
}

TEST_F(ContentErrors, ARunawayNestingIsRefused) {
  std::string text = "{\"objects\": [";
  // Each object opened is closed again, so the text is well-formed JSON and it is the limit of 200
  // levels that refuses it. 5000 levels must give one line, not one for each level too deep.
  for (int i = 0; i < 5000; ++i) text += "{\"name\": \"n\", \"children\": [";
  for (int i = 0; i < 5000; ++i) text += "]}";
  text += "]}";
  LogCapture log;
  EXPECT_FALSE(loader.LoadSceneText(text, "deep.json"));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("children: objects nested deeper than 200 levels"));
  EXPECT_TRUE(world.Roots().empty());
}

// A value, key or name of any size shows at most 80 characters of itself: the line stays readable.
TEST_F(ContentErrors, AHugeValueIsQuotedByItsStartOnly) {
  // A double reaches about 1.8e308, so a number of 900000 nines overflows.
  const std::string huge(900000, 'x'), digits(900000, '9');
  struct Case {
    std::string entry, fragment;
  };
  // 77 characters and three dots make up the limit of 80. The long text takes the place of a
  // number, a layer, a key, an object name and a component type in turn.
  const Case cases[] = {
      {R"({"name": "A", "position": [)" + digits + "]}", "number overflow parsing '" + std::string(77, '9') + "...'"},
      {R"({"name": "A", "layer": ")" + huge + "\"}", "unknown layer \"" + std::string(77, 'x') + "...\""},
      {R"({"name": "A", ")" + huge + "\": 1}", "unknown key \"" + std::string(77, 'x') + "...\""},
      {R"({"name": ")" + huge + R"(", "colour": 1})", std::string(77, 'x') + "...: unknown key \"colour\""},
      {R"({"name": "A", "components": [{"type": ")" + huge + "\"}]}", "A, " + std::string(77, 'x') + "...: unknown component type"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_FALSE(loader.LoadSceneText("{\"objects\": [" + c.entry + "]}", "huge.json"));
    ASSERT_EQ(log.Lines().size(), 1u) << c.fragment;
    // 200 bounds the whole line, with file name, object and message. On failure at most 300
    // characters are printed, or the test's own output could run to 900000.
    EXPECT_LT(log.Lines()[0].size(), 200u) << log.Lines()[0].substr(0, 300);
    EXPECT_NE(log.Lines()[0].find(c.fragment), std::string::npos) << log.Lines()[0].substr(0, 300);
  }
}

TEST_F(ContentErrors, AFailedLoadDoesNotSpoilTheNextOne) {
  LogCapture log;
  // The instance is found and only its override fails, so this load gets as far as reading a
  // template before it is given up.
  EXPECT_FALSE(loader.LoadSceneText(R"({"objects": [{"instance": "enemy", "overrides": {"Body/Kitchen.cnt": 1}}]})", "x.json"));
  // An ASSERT, because the result of Find below is dereferenced without a null check.
  ASSERT_TRUE(loader.LoadScene("Instances"));
  EXPECT_EQ(world.TemplateStore().ChildCount(), 2u);
  EXPECT_EQ(Find("Road/Enemy 1/Body")->GetComponent<Kitchen>()->count, 5);
}

TEST_F(ContentErrors, ALoadCannotStartInsideAnotherLoad) {
  LogCapture log;
  // Marks the world as loading by hand, in place of an outer load.
  world.BeginLoad();
  EXPECT_FALSE(loader.LoadScene("Order"));
  // Ended before the checks, so the world is not torn down in the middle of a load.
  world.EndLoad();
  EXPECT_TRUE(log.Contains("cannot start a load while another load is running"));
  EXPECT_TRUE(world.Roots().empty());
}

}  // namespace
}  // namespace tf::ctest
