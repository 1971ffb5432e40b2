// A headless run end to end: a fixture scene plays, the dump shows the state at its time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/headless_runner.h"
#include "platform/core/log.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

// A scratch folder that lasts as long as the object. The test's name is part of the path, so tests
// with different names do not share one. Create it only inside a running test, because
// current_test_info() is null elsewhere.
struct TempDir {
  fs::path path = fs::temp_directory_path() / ("tf_app_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempDir() { fs::create_directories(path); }
  // Runs on an early return from a failed assertion as well, so nothing is left behind.
  ~TempDir() { fs::remove_all(path); }
};

// Returns the first object of that name, or null. The pointer leads into the array passed in, so
// that document must outlive it. Each object needs a "name" key, since looking up a missing key in
// a const json is undefined.
const nlohmann::json* FindObject(const nlohmann::json& objects, const std::string& name) {
  for (const auto& o : objects)
    if (o["name"] == name) return &o;
  return nullptr;
}

TEST(HeadlessRunner, DumpsTheSceneAtTheRequestedTime) {
  LogCapture log;  // the fixture has no font
  TempDir tmp;
  AppOptions o;
  o.headless = true;
  o.assets = "tests/fixtures/app";
  o.scene = "Tiny";
  o.profile = (tmp.path / "profile").string();
  // The run goes on well past the dump time. A dump wrongly taken at the end would find the
  // one-second walk finished at z = 10, outside the band checked below.
  o.seconds = 2;
  o.at = 0.5;
  o.dumpFile = (tmp.path / "dump.json").string();
  ASSERT_EQ(RunHeadless(o, "twofold"), 0);
  // Declared after the folder, so the stream is closed before the folder is removed.
  std::ifstream f(o.dumpFile);
  const nlohmann::json dump = nlohmann::json::parse(f);
  EXPECT_EQ(dump["scene"], "Tiny");
  const nlohmann::json* mover = FindObject(dump["objects"], "Mover");
  // Must stop the test, as the pointer is dereferenced next.
  ASSERT_NE(mover, nullptr);
  // Halfway along a one-second walk to z = 10.
  const float z = (*mover)["position"][2].get<float>();
  EXPECT_GT(z, 3.0f);
  EXPECT_LT(z, 7.0f);
}

// One set of options serves all three runs, and each fault is put right before the next is made,
// so every status has a single cause. A missing input file gives 2, a missing scene or asset
// folder 1.
TEST(HeadlessRunner, BrokenInputsExitWithTheirStatus) {
  LogCapture log;
  TempDir tmp;
  AppOptions o;
  o.headless = true;
  o.assets = "tests/fixtures/app";
  o.profile = (tmp.path / "profile").string();
  o.frames = 1;
  o.scene = "NoSuchScene";
  EXPECT_EQ(RunHeadless(o, "twofold"), 1);
  o.scene = "Tiny";
  o.inputFile = (tmp.path / "missing.txt").string();
  EXPECT_EQ(RunHeadless(o, "twofold"), 2);
  o.inputFile.clear();
  o.assets = (tmp.path / "nowhere").string();
  EXPECT_EQ(RunHeadless(o, "twofold"), 1);
}

// Without its ads settings the game runs on the built-in ones, and one line names the file.
TEST(HeadlessRunner, AMissingOrBrokenLookFileStopsTheStartAndIsNamed) {
  TempDir tmp;
  const fs::path assets = tmp.path / "assets";
  // The rows delete and overwrite files, so they work on a copy and leave the shared fixture
  // alone. Without the recursive option the config subfolder would not be copied.
  fs::copy("tests/fixtures/app", assets, fs::copy_options::recursive);
  struct Case {
    const char* file;
    const char* text;  // null: the file is missing
    const char* fragment;
  };
  const Case cases[] = {
      {"materials.json", nullptr, "materials.json: cannot read file"},
      {"materials.json", R"({"materials": [{"name": 3}]})", "materials.json:1: materials[0].name: expected a string"},
      {"ui_sprites.json", nullptr, "ui_sprites.json: cannot read file"},
      {"ui_sprites.json", R"({"sprites": [{"name": "a", "size": [0, 4]}]})", "ui_sprites.json:1: sprites[0].size:"},
      {"figure_clips.json", nullptr, "figure_clips.json: cannot read file"},
      {"figure_clips.json", R"({"clips": [{"clip": 7}]})", "figure_clips.json:1: clips[0].clip: expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.text ? " broken" : " missing"));
    const fs::path file = assets / "config" / c.file;
    // Keeps the good text for the end of the row. The stream closes when the lambda returns,
    // before the file is removed.
    const std::string good = [&] {
      std::ifstream in(file);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    fs::remove(file);
    // A null text leaves the file missing. Otherwise the temporary stream closes at the end of
    // this statement, so the broken text is on disk before the run starts.
    if (c.text) std::ofstream(file) << c.text;
    // A new capture for each row, so a line logged by an earlier row cannot satisfy this one.
    LogCapture log;
    AppOptions o;
    o.headless = true;
    o.assets = assets.string();
    o.profile = (tmp.path / "profile").string();
    o.scene = "Tiny";
    o.frames = 2;
    EXPECT_NE(RunHeadless(o, "twofold"), 0);
    EXPECT_TRUE(log.Contains(c.fragment)) << testing::PrintToString(log.Lines());
    // Puts the file back, so the next row meets only its own fault.
    std::ofstream(file, std::ios::trunc) << good;
  }
}

// Unlike the look files, these settings are optional: the run must still end with 0.
TEST(HeadlessRunner, AMissingOrUnreadableAdsFileIsOneLineNamingIt) {
  TempDir tmp;
  const fs::path assets = tmp.path / "assets";
  fs::copy("tests/fixtures/app", assets, fs::copy_options::recursive);
  const fs::path ads = assets / "config" / "ads.json";
  struct Case {
    const char* name;
    void (*make)(const fs::path&);
    const char* fragment;
  };
  // A folder in the file's place exists but cannot be read as a file, so it has to give a
  // different message from a missing one.
  const Case cases[] = {
      {"missing", [](const fs::path& p) { fs::remove_all(p); }, "config/ads.json: no such file; using the built-in settings"},
      {"a folder", [](const fs::path& p) { fs::create_directories(p); }, "config/ads.json: cannot read the file; using the built-in settings"},
  };
  for (const Case& c : cases) {
    // Clears whatever the copy or the previous row left at this path, file or folder.
    fs::remove_all(ads);
    c.make(ads);
    LogCapture log;
    AppOptions o;
    o.headless = true;
    o.assets = assets.string();
    o.profile = (tmp.path / "profile").string();
    o.scene = "Tiny";
    o.frames = 2;
    EXPECT_EQ(RunHeadless(o, "twofold"), 0) << c.name;
    const std::vector<std::string> errors = log.Errors();
    // Guards the indexing below as well as the count.
    ASSERT_EQ(errors.size(), 1u) << c.name;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(errors[0].rfind("ads: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find((assets / "config" / "ads.json").string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace tf
