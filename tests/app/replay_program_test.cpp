// Recording a play and replaying it with the real program: a window run (real clock or scripted)
// replays headless with the same summary, dump and trace; a damaged or mismatching recording is
// refused or named at the first frame that differs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/program_run.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

using test::HasDisplay;
using test::Slurp;

struct ProgramRun : test::ProgramRun {
  // The fields every target prints (the window adds its frame times).
  nlohmann::json Outcome() const {
    const nlohmann::json s = Summary();
    nlohmann::json o;
    for (const char* k : {"scene", "level", "outcome", "coins", "frames"})
      if (s.contains(k)) o[k] = s[k];
    return o;
  }
};

class ReplayProgramTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("tf_replay_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir / "profile"); }
  void TearDown() override { fs::remove_all(dir); }
  std::string P(const std::string& name) const { return (dir / name).string(); }

  ProgramRun Program(const char* program, const std::string& args) const {
    return {test::RunProgram(program, args, dir)};
  }
  ProgramRun Window(const std::string& args) const { return Program(TF_PROGRAM, "--profile \"" + P("profile") + "\" " + args); }
  ProgramRun Headless(const std::string& args) const { return Program(TF_HEADLESS_PROGRAM, "--headless " + args); }
  // A headless play of the built-in player, recorded.
  void RecordHeadless(const std::string& rec, const std::string& extra = "") const {
    const ProgramRun r = Headless("--profile \"" + P("profile") + "\" --autoplay --seed 5 --frames 400 --record \"" + P(rec) +
                           "\" " + extra);
    ASSERT_EQ(r.status, 0) << r.err;
  }
};

// A played window steps by the real clock: the recording keeps each frame's length, and the
// headless replay passes every checksum and ends as the window did.
TEST_F(ReplayProgramTest, WindowPlayOnTheRealClockReplaysHeadless) {
  if (!HasDisplay()) GTEST_SKIP() << "no display; run under xvfb-run -a -s \"-screen 0 1080x1920x24\"";
  const ProgramRun window = Window("--autoplay --frames 420 --summary --record \"" + P("play.rec") + "\"");
  ASSERT_EQ(window.status, 0) << window.err;
  const std::string rec = Slurp(P("play.rec"));
  EXPECT_NE(rec.find("#@ clock real"), std::string::npos);
  EXPECT_NE(rec.find("#@ mode window"), std::string::npos);
  EXPECT_NE(rec.find("#@ dt 1 "), std::string::npos);
  EXPECT_NE(rec.find("#@ end 420"), std::string::npos);
  EXPECT_NE(rec.find(" finger 0 down "), std::string::npos) << "the built-in player's touches are recorded";

  const ProgramRun replay = Headless("--replay \"" + P("play.rec") + "\" --summary");
  ASSERT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(replay.Outcome(), window.Outcome());
}

// A scripted window run: the same summary, and the same dump at the same --at, headless.
TEST_F(ReplayProgramTest, ScriptedWindowRunReplaysWithTheSameDump) {
  if (!HasDisplay()) GTEST_SKIP() << "no display; run under xvfb-run -a -s \"-screen 0 1080x1920x24\"";
  std::ofstream(P("touches.txt")) << "0.30 finger 0 down 270 480\n0.40 finger 0 up 270 480\n"
                                     "1.00 finger 0 down 270 300\n1.50 finger 0 move 350 320\n"
                                     "2.50 finger 0 move 200 320\n3.20 finger 0 up 200 320\n";
  const ProgramRun window = Window("--input \"" + P("touches.txt") + "\" --screen 540x960 --seconds 4 --dump \"" +
                            P("window.json") + "\" --at 3 --summary --record \"" + P("play.rec") + "\"");
  ASSERT_EQ(window.status, 0) << window.err;
  const ProgramRun replay =
      Headless("--replay \"" + P("play.rec") + "\" --dump \"" + P("replay.json") + "\" --at 3 --summary");
  ASSERT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(replay.Outcome(), window.Outcome());
  const std::string a = Slurp(P("window.json")), b = Slurp(P("replay.json"));
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "the dumps at 3 s differ";
}

// The trace of a run and of its replay are the same lines, and so are two replays.
TEST_F(ReplayProgramTest, TraceOfAPlayIsTheTraceOfItsReplay) {
  RecordHeadless("play.rec", "--trace \"" + P("played.trace") + "\"");
  ASSERT_EQ(Headless("--replay \"" + P("play.rec") + "\" --trace \"" + P("replayed.trace") + "\"").status, 0);
  const std::string played = Slurp(P("played.trace"));
  EXPECT_GT(std::count(played.begin(), played.end(), '\n'), 20);
  EXPECT_NE(played.find("\"ev\":\"scene\",\"name\":\"MainScene\""), std::string::npos);
  EXPECT_NE(played.find("\"ev\":\"sound\""), std::string::npos);
  EXPECT_TRUE(played == Slurp(P("replayed.trace")));
  // Every line is one JSON object with the frame, the time and the event.
  std::istringstream in(played);
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_TRUE(j.is_object() && j.contains("f") && j.contains("t") && j.contains("ev")) << line;
  }
}

// A replay recorded again is the same file, line for line: the settings the replay took from the
// recording (ads, seed, screen, progress, the end of a counted play) are the ones the play had.
TEST_F(ReplayProgramTest, AReplayRecordedAgainIsTheSameRecording) {
  std::ofstream(P("profile/progress.json")) << "{\"level\": 2, \"coin\": 40}";
  const ProgramRun played = Headless("--profile \"" + P("profile") + "\" --autoplay --levels 1 --seed 7 --screen 720x1280 " +
                                     "--ads fill=0,delay=0.25,length=2,close=1,pace=2 --summary --record \"" + P("a.rec") + "\"");
  ASSERT_EQ(played.status, 0) << played.err;
  const ProgramRun again = Headless("--replay \"" + P("a.rec") + "\" --summary --record \"" + P("b.rec") + "\"");
  ASSERT_EQ(again.status, 0) << again.err;
  const std::string a = Slurp(P("a.rec"));
  EXPECT_NE(a.find("\n#@ ads fill=0,delay=0.25,length=2,close=1,pace=2\n"), std::string::npos) << a.substr(0, 600);
  EXPECT_NE(a.find("\n#@ screen 720x1280\n"), std::string::npos);
  EXPECT_NE(a.find("\n#@ check 60 "), std::string::npos) << "a checksum after the first second";
  EXPECT_NE(a.find(" held\n"), std::string::npos) << "the counted play ends before its scene load";
  EXPECT_TRUE(a == Slurp(P("b.rec")));
  EXPECT_EQ(again.Outcome(), played.Outcome());
}

// A recording that no longer matches is named at the first checked frame whose state differs.
TEST_F(ReplayProgramTest, MismatchNamesTheFirstDivergingFrame) {
  RecordHeadless("play.rec");
  const std::string rec = Slurp(P("play.rec"));
  struct Case {
    const char* what;
    std::string edited;
    std::string frame;  // the frame the message must name; empty: any
  };
  // A changed checksum is found at its own frame; the aim dragged aside, at the next second's check.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(rec, m, std::regex("#@ check (\\d+) ([0-9a-f]{16})")));
  std::string badSum = rec;
  badSum.replace(static_cast<std::size_t>(m.position(2)), 16, "0123456789abcdef");
  const std::string movedTouch = std::regex_replace(rec, std::regex("(finger 0 move )[0-9.]+"), "$0130");  // group 1, then x = 30
  ASSERT_NE(movedTouch, rec);
  const Case cases[] = {{"checksum", badSum, m[1].str()}, {"touch", movedTouch, ""}};
  for (const Case& c : cases) {
    std::ofstream(P("edited.rec"), std::ios::binary) << c.edited;
    const ProgramRun r = Headless("--replay \"" + P("edited.rec") + "\" --summary");
    EXPECT_EQ(r.status, 3) << c.what << ": " << r.err;
    std::smatch f;
    ASSERT_TRUE(std::regex_search(r.err, f, std::regex("diverges from the recording at frame (\\d+)"))) << c.what << r.err;
    if (!c.frame.empty()) {
      EXPECT_EQ(f[1].str(), c.frame) << c.what;
    }
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": one line\n" << r.err;
  }
}

// Damaged files are refused with the file and the line; a flag that would change the run too.
TEST_F(ReplayProgramTest, DamagedRecordingsAreRefused) {
  RecordHeadless("play.rec");
  const std::string rec = Slurp(P("play.rec"));
  auto without = [&](const std::string& prefix) {
    const auto at = rec.find(prefix);
    return rec.substr(0, at) + rec.substr(rec.find('\n', at) + 1);
  };
  auto replacing = [&](const std::string& from, const std::string& to) {
    std::string s = rec;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const struct {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"an input script", "0.5 finger 0 down 10 10\n", "not a play recording"},
      {"a later format", replacing("#@ recording 1", "#@ recording 9"), "format 9"},
      {"no seed", without("#@ seed "), "no seed"},
      {"a broken checksum", replacing("#@ check ", "#@ check x"), "damaged \"#@ check\" line"},
      {"an unknown line", replacing("#@ mode", "#@ moods"), "unknown recording line"},
      {"a broken touch", replacing(" finger 0 down ", " finger 0 dwn "), "unknown action"},
      // A frame of no time would never reach the recording's end.
      {"a frame time of zero", std::regex_replace(rec, std::regex("#@ clock fixed [^\n]*"), "#@ clock fixed 0"),
       "damaged \"#@ clock\" line"},
  };
  for (const auto& c : cases) {
    std::ofstream(P("bad.rec"), std::ios::binary) << c.text;
    const ProgramRun r = Headless("--replay \"" + P("bad.rec") + "\"");
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_NE(r.err.find(P("bad.rec") + ":"), std::string::npos) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
  }
  const ProgramRun seeded = Headless("--replay \"" + P("play.rec") + "\" --seed 4");
  EXPECT_EQ(seeded.status, 2);
  EXPECT_NE(seeded.err.find("takes the seed"), std::string::npos) << seeded.err;
  // A recording or trace that cannot be written stops the run before it starts: a play thought
  // recorded and lost is worse than none.
  for (const char* flag : {"--record", "--trace"}) {
    const ProgramRun r =
        Headless("--profile \"" + P("profile") + "\" --frames 5 " + flag + " \"" + P("no/such/folder/x") + "\"");
    EXPECT_EQ(r.status, 2) << flag;
    EXPECT_NE(r.err.find(std::string(flag) + ": cannot write"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace tf
