// The twofold program end to end, headless and in a window: captures, the summary, bad flags and
// files, and a run whose progress could not be saved.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/program_run.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

using test::HasDisplay;
using test::ProgramRun;

struct ProgramTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() /
                 ("tf_program_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  ProgramTest() { fs::create_directories(dir); }
  ~ProgramTest() override { fs::remove_all(dir); }

  std::string P(const std::string& name) const { return (dir / name).string(); }

  // `env` goes before the command, as NAME=value pairs.
  ProgramRun Twofold(const std::string& args, const std::string& env = "", const char* program = TF_PROGRAM) const {
    return test::RunProgram(program, args, dir, env);
  }
  // `profile` empty: the test's own profile folder.
  std::string Headless(const std::string& args, std::string profile = "") const {
    if (profile.empty()) profile = P("profile");
    return "--headless --assets tests/fixtures/app --scene Tiny --profile \"" + profile + "\" " + args;
  }
};

// Halfway along the fixture's one-second walk to z = 10.
void ExpectMoverHalfway(const std::string& dumpPath) {
  std::ifstream f(dumpPath);
  const nlohmann::json dump = nlohmann::json::parse(f, nullptr, false);
  ASSERT_FALSE(dump.is_discarded()) << dumpPath;
  EXPECT_EQ(dump["scene"], "Tiny");
  for (const auto& o : dump["objects"])
    if (o["name"] == "Mover") {
      const float z = o["position"][2].get<float>();
      EXPECT_GT(z, 3.0f);
      EXPECT_LT(z, 7.0f);
      return;
    }
  ADD_FAILURE() << "no Mover in the dump";
}

TEST_F(ProgramTest, HeadlessDumpAtItsTimeAndTheSummaryLast) {
  const ProgramRun r = Twofold(Headless("--seconds 1 --dump \"" + P("d.json") + "\" --at 0.5 --summary"));
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectMoverHalfway(P("d.json"));
  const nlohmann::json s = r.Summary();
  ASSERT_TRUE(s.is_object()) << r.out;
  EXPECT_EQ(s["scene"], "Tiny");
  EXPECT_EQ(s["frames"], 60);
  EXPECT_FALSE(s.contains("framesDrawn"));  // nothing is drawn headless
}

#ifdef TF_HEADLESS_PROGRAM
// The program without window libraries runs the same headless run to the same result, and says in
// one line that it has no window when asked for one.
TEST_F(ProgramTest, TheHeadlessProgramRunsAsTheWindowProgramDoesHeadless) {
  const std::string args = Headless("--seconds 1 --seed 4 --dump \"" + P("d.json") + "\" --at 0.5 --summary");
  const ProgramRun window = Twofold(args);
  ASSERT_EQ(window.status, 0) << window.err;
  std::ifstream first(P("d.json"));
  const std::string dump((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
  fs::remove_all(dir / "profile");
  const ProgramRun headless = Twofold(args, "", TF_HEADLESS_PROGRAM);
  ASSERT_EQ(headless.status, 0) << headless.err;
  std::ifstream second(P("d.json"));
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(second)), std::istreambuf_iterator<char>()), dump);
  EXPECT_EQ(headless.out, window.out);

  const ProgramRun refused = Twofold("--seconds 1", "", TF_HEADLESS_PROGRAM);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("this build has no window; run it with --headless"), std::string::npos) << refused.err;
}
#endif

TEST_F(ProgramTest, BadFlagsAndFilesGiveOneLineAndStatusTwo) {
  fs::create_directories(dir / "folder");
  std::ofstream(P("file")) << "not a folder\n";
  struct Case {
    std::string args;
    const char* fragment;
    std::string profile = "";
  };
  const Case cases[] = {
      {"--screenshot \"" + P("s.png") + "\" --at 0.1", "--screenshot needs the window"},
      {"--seconds 1e300", "--seconds is at most"},
      {"--fixed-dt 1e-50", "--fixed-dt"},
      {"--seconds -1", "--seconds needs a number of seconds"},
      {"--frames nan", "--frames needs a whole number"},
      {"--screen 100000x100000", "--screen needs WIDTHxHEIGHT"},
      {"--seconds 1 --input \"" + P("folder") + "\"", "is a folder, not an input script"},
      {"--seconds 1", "is a file; it names the folder", P("file")},
      {"--frames 0", "--frames needs at least 1 frame"},
      {"--levels 2 --seconds 5", "--levels needs --autoplay or --input"},
      {"--seconds 1 --seconds 2", "--seconds is given twice"},
      {"--seconds 1", "--profile is given twice", P("profile") + "\" --profile \"" + P("other")},
  };
  for (const Case& c : cases) {
    const ProgramRun r = Twofold(Headless(c.args, c.profile));
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.fragment), std::string::npos) << c.args << " said: " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << " said: " << r.err;
  }
}

TEST_F(ProgramTest, ARunWhoseProgressCannotBeSavedSaysSoAndFails) {
  // The game writes its first-run keys at once; a folder where the temporary file goes makes
  // every save fail, as a full disk would.
  fs::create_directories(dir / "profile" / "progress.json.tmp");
  const ProgramRun r = Twofold("--headless --profile \"" + P("profile") + "\" --frames 5");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("twofold: the progress of this run could not be saved"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "profile" / "progress.json"));
  // With room to save, the same run succeeds and leaves the progress.
  fs::remove_all(dir / "profile" / "progress.json.tmp");
  EXPECT_EQ(Twofold("--headless --profile \"" + P("profile") + "\" --frames 5").status, 0);
  EXPECT_TRUE(fs::exists(dir / "profile" / "progress.json"));
}

// The saves in tests/fixtures/edge_saves sit at the edges of the 32-bit range; each is played
// for three levels by the bot. Nothing wraps around (a level or counter turned negative, a level
// played below 1), and under the sanitizer preset this is the check that no sum or product of
// stored values overflows.
TEST_F(ProgramTest, SavesAtTheEdgeOfTheRangePlayOnWithoutWrapping) {
  int saves = 0;
  for (const fs::directory_entry& e : fs::directory_iterator("tests/fixtures/edge_saves")) {
    const std::string name = e.path().filename().string();
    std::ifstream in(e.path());
    const nlohmann::json before = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(before.is_object()) << name;
    ++saves;
    fs::remove_all(dir / "edge");
    fs::create_directories(dir / "edge");
    fs::copy_file(e.path(), dir / "edge" / "progress.json");
    const ProgramRun r = Twofold("--headless --autoplay --levels 3 --seed 2 --summary --profile \"" + P("edge") + "\"");
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << name << ": " << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << name << ": " << r.err;
    EXPECT_EQ(r.Summary().value("plays", 0), 3) << name << ": " << r.out;
    std::ifstream f(dir / "edge" / "progress.json");
    const nlohmann::json saved = nlohmann::json::parse(f, nullptr, false);
    ASSERT_TRUE(saved.is_object()) << name;
    // A level only goes up (a loss replays it), and one below 1 is played as 1.
    EXPECT_GE(saved.value("level", 0), std::max(before.value("level", 0), 1)) << name << ": " << saved.dump();
    for (const auto& [key, value] : saved.items()) EXPECT_GE(value.get<long>(), 0) << name << ": " << key;
  }
  EXPECT_GE(saves, 5);
}

// A play's coinsEarned is what came in during it, not the coins it started with on top: upgrades
// out of reach here, so nothing is spent.
TEST_F(ProgramTest, APlaysCoinsEarnedAreTheCoinsItBroughtIn) {
  fs::create_directories(dir / "coins");
  std::ofstream(dir / "coins" / "progress.json") << R"({"level": 2, "coin": 1000, "damage": 1000000, "fireRate": 21, "gunBuy_00": 1})";
  const ProgramRun r = Twofold("--headless --autoplay --levels 1 --seed 2 --summary --profile \"" + P("coins") + "\"");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  nlohmann::json play;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("{\"coinsEarned\"", 0) == 0) play = nlohmann::json::parse(line);
  ASSERT_TRUE(play.is_object()) << r.out;
  const int coins = r.Summary().value("coins", -1);
  EXPECT_GT(coins, 1000);
  EXPECT_EQ(play.value("coinsEarned", -1), coins - 1000) << r.out;
}

TEST_F(ProgramTest, TheWindowDumpsTakesScreenshotsAndSummarisesItsFrames) {
  if (!HasDisplay()) GTEST_SKIP() << "no display; the suite runs window tests under xvfb-run";
  const std::string window = "--assets tests/fixtures/app --scene Tiny --profile \"" + P("profile") + "\" ";
  const ProgramRun r = Twofold(window + "--seconds 1 --dump \"" + P("d.json") + "\" --screenshot \"" + P("s.png") +
                        "\" --at 0.5 --summary",
                        // The system's GL driver keeps allocations it never frees; only our code is checked.
                        "ASAN_OPTIONS=detect_leaks=0");
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectMoverHalfway(P("d.json"));
  EXPECT_GT(fs::file_size(P("s.png")), 100u);
  const nlohmann::json s = r.Summary();
  ASSERT_TRUE(s.is_object()) << r.out;
  EXPECT_EQ(s["frames"], 60);  // fixed frames of 1/60 s for a timed run
  EXPECT_EQ(s["framesDrawn"], 60);
  const double mean = s["meanFrameMs"].get<double>(), worst = s["worstFrameMs"].get<double>();
  EXPECT_GT(mean, 0.0);
  EXPECT_GE(worst, mean);
}

}  // namespace
}  // namespace tf
