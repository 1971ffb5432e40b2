// The content_check program end to end: its output lines and exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "tests/tools/check_fixture.h"

namespace twofold::check::test {
namespace {

// Runs the built checker through a shell and compares its standard output and exit status with
// what the tests expect: 0 for a passing folder or help, 1 for content failures, 2 for bad
// arguments or a folder without scenes. Tests that need broken content edit a FixtureCopy and pass
// its root on the command line.
struct ProgramRun {
  int status = -1;
  std::string out;  // standard output only
};

ProgramRun RunChecker(const std::string& args) {
  ProgramRun r;
  // args is pasted in as it stands, so callers quote paths themselves. Standard error is dropped
  // and never reaches out.
  const std::string command = std::string("\"") + TF_CONTENT_CHECK_EXE + "\" " + args + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  char buf[512];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) r.out.append(buf, n);
  // Comes after reading to the end of the output, so the child cannot block on a full pipe while
  // it is waited for.
  const int raw = ::pclose(pipe);
  // WEXITSTATUS has meaning only after a normal exit; a child ended by a signal gives -1, which
  // matches no expected status.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

std::string Quoted(const std::filesystem::path& p) { return "\"" + p.string() + "\""; }

TEST(ContentCheckProgram, ACleanFolderExitsZeroAndPrintsNothing) {
  const ProgramRun r = RunChecker(std::string("--assets ") + kFixtureRoot);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

TEST(ContentCheckProgram, FailuresArePrintedOnePerLineAndExitOne) {
  FixtureCopy assets;
  nlohmann::json scene = assets.ReadScene();
  ComponentEntry(Entry(scene, "LevelManager"), "LevelManager")["fields"]["obstaclesLevelNo"] = 9;
  Entry(scene, "Levels/Stage 1/Road/Finish/JumpPoint")["position"] = {3, 2, 0};
  assets.WriteScene(scene);
  const ProgramRun r = RunChecker("--assets " + Quoted(assets.Root()));
  EXPECT_EQ(r.status, 1);
  std::string expected;
  // The expected text comes from the same check run in this process, so wording and order are
  // compared without being fixed here. The two finds below keep an empty result on both sides from
  // passing.
  for (const std::string& line : QuietCheck(assets.Root()).failures) expected += line + "\n";
  EXPECT_EQ(r.out, expected);
  EXPECT_NE(r.out.find("check: MainScene: LevelManager: layoutNo: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("check: MainScene: Levels/Stage 1/Road/Finish/JumpPoint: jumpPoint: "), std::string::npos)
      << r.out;
}

TEST(ContentCheckProgram, BadArgumentsExitTwo) {
  EXPECT_EQ(RunChecker("--no-such-flag").status, 2);
  EXPECT_EQ(RunChecker("--assets").status, 2);
  FixtureCopy assets;
  std::filesystem::remove_all(assets.Root() / "scenes");
  EXPECT_EQ(RunChecker("--assets " + Quoted(assets.Root())).status, 2);
}

TEST(ContentCheckProgram, HelpExitsZero) {
  const ProgramRun r = RunChecker("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("usage: content_check"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace twofold::check::test
