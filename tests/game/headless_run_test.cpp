// The game headless, end to end: a scripted start reproduces the same scene, and a fresh profile
// ends up holding exactly the first-run keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "game/register_game_types.h"
#include "platform/app/headless_runner.h"

namespace twofold {
namespace {

namespace fs = std::filesystem;

const nlohmann::json* Find(const nlohmann::json& objects, const std::string& name) {
  for (const auto& o : objects) {
    if (o["name"] == name) return &o;
    if (o.contains("children"))
      if (const nlohmann::json* f = Find(o["children"], name)) return f;
  }
  return nullptr;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

TEST(HeadlessGame, AScriptedStartIsDeterministicAndAFreshProfileGetsTheFirstRunKeys) {
  RegisterGameTypes();
  const fs::path tmp = fs::temp_directory_path() / ("tf_game_run_" + std::to_string(::getpid()));
  fs::create_directories(tmp);
  {
    std::ofstream script(tmp / "tap.txt");
    script << "0.5 finger 0 down 540 600\n0.6 finger 0 up 540 600\n";
  }
  std::string dumps[2];
  for (int run = 0; run < 2; ++run) {
    tf::AppOptions o;
    o.headless = true;
    o.assets = "assets";
    o.scene = "MainScene";
    o.profile = (tmp / ("profile" + std::to_string(run))).string();
    o.inputFile = (tmp / "tap.txt").string();
    o.seconds = 10;
    o.at = 9;
    o.dumpFile = (tmp / ("dump" + std::to_string(run) + ".json")).string();
    ASSERT_EQ(tf::RunHeadless(o, "twofold"), 0);
    dumps[run] = ReadAll(o.dumpFile);
    const auto progress = nlohmann::json::parse(ReadAll(fs::path(o.profile) / "progress.json"));
    EXPECT_EQ(progress.size(), 22u);
    EXPECT_EQ(progress["level"], 1);
  }
  EXPECT_FALSE(dumps[0].empty());
  EXPECT_EQ(dumps[0], dumps[1]);
  // The tap started the level: the before-start screen is gone and the in-game one is up.
  const auto dump = nlohmann::json::parse(dumps[0]);
  const nlohmann::json* before = Find(dump["objects"], "Before Start");
  const nlohmann::json* inGame = Find(dump["objects"], "In Game");
  ASSERT_TRUE(before && inGame);
  EXPECT_EQ((*before)["activeSelf"], false);
  EXPECT_EQ((*inGame)["activeSelf"], true);
  fs::remove_all(tmp);
}

}  // namespace
}  // namespace twofold
