// Command-line parsing: good flags land in the options, bad ones give one clear line.
#include <gtest/gtest.h>

#include "platform/app/app_loop.h"
#include "platform/app/app_options.h"

namespace tf {
namespace {

// Copies the literals into owned strings, because ParseAppOptions takes a vector of them. No
// program name is put in front, so the first element is already a flag.
ParseResult Parse(std::initializer_list<const char*> args) {
  std::vector<std::string> v;
  for (const char* a : args) v.emplace_back(a);
  return ParseAppOptions(v);
}

TEST(AppOptions, GoodFlagsLandInTheOptions) {
  const ParseResult r = Parse({"--headless", "--scene", "Shop", "--profile", "p", "--seed", "9", "--frames", "120",
                               "--fixed-dt", "0.02", "--screen", "540x960", "--input", "in.txt", "--dump", "d.json",
                               "--at", "1.5", "--summary"});
  // Stops the test on a parse error, since the checks below would only report the same failure
  // again, field by field.
  ASSERT_EQ(r.error, "");
  const AppOptions& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.scene, "Shop");
  EXPECT_EQ(o.profile, "p");
  EXPECT_EQ(o.seed, 9u);
  // The frame count is optional. An unset one reads as 0 here and fails the comparison, where
  // reading an empty optional directly would be undefined.
  EXPECT_EQ(o.frames.value_or(0), 120);
  EXPECT_FLOAT_EQ(o.fixedDt, 0.02f);
  EXPECT_EQ(o.screenWidth, 540);
  EXPECT_EQ(o.screenHeight, 960);
  EXPECT_EQ(o.inputFile, "in.txt");
  EXPECT_EQ(o.dumpFile, "d.json");
  EXPECT_DOUBLE_EQ(o.at.value_or(0), 1.5);
  EXPECT_TRUE(o.summary);
  // Kept apart from the value, because the number in fixedDt cannot tell whether the flag was on
  // the command line.
  EXPECT_TRUE(o.fixedDtGiven);
  // The largest values still in range are taken.
  const ParseResult edge =
      Parse({"--seconds", "1000000", "--frames", "100000000", "--fixed-dt", "0.0001", "--screen", "16x16384"});
  // A side may be from 16 to 16384, and this size takes both ends at once. The table of bad
  // arguments holds the neighbours 15 and 16385, so moving a limit breaks one of the two tests.
  EXPECT_EQ(edge.error, "");
  EXPECT_EQ(edge.options.screenWidth, 16);
  EXPECT_EQ(edge.options.screenHeight, 16384);
  // The smallest runs still in range, and --levels with either player.
  EXPECT_EQ(Parse({"--frames", "1"}).options.frames.value_or(0), 1);
  EXPECT_EQ(Parse({"--levels", "2", "--autoplay"}).error, "");
  EXPECT_EQ(Parse({"--levels", "2", "--input", "in.txt"}).options.levels.value_or(0), 2);
}

// Parsing knows nothing of the mode: every row here must parse, and only CheckOptionsForMode,
// given the parsed options, may object.
TEST(AppOptions, FlagsThatMeanNothingInAModeAreNamed) {
  struct Case {
    AppMode mode;
    std::vector<const char*> args;
    const char* fragment;  // empty: accepted
  };
  const Case cases[] = {
      {AppMode::Window, {"--screenshot", "s.png", "--dump", "d.json", "--fps", "30", "--input", "i.txt"}, ""},
      {AppMode::Browser, {"--scene", "Shop", "--seconds", "3", "--summary"}, ""},
      {AppMode::Browser, {"--profile", "p"}, "--profile has no meaning in the browser"},
      {AppMode::Browser, {"--dump", "d.json"}, "the browser page has none"},
      {AppMode::Browser, {"--input", "i.txt"}, "the browser page has none"},
      {AppMode::Browser, {"--fps", "60"}, "--fps has no meaning in the browser"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> v(c.args.begin(), c.args.end());
    const ParseResult r = ParseAppOptions(v);
    // A parse error means the row itself is wrong. The assertion leaves the whole test, so the
    // later rows do not run.
    ASSERT_EQ(r.error, "");
    const std::string problem = CheckOptionsForMode(r.options, c.mode);
    // Accepted rows need their own comparison: an empty fragment is found at position 0 of any
    // string, so the search below would pass whatever the problem said.
    if (!*c.fragment)
      EXPECT_EQ(problem, "") << c.args[0];
    else
      EXPECT_NE(problem.find(c.fragment), std::string::npos) << c.args[0] << " gave: " << problem;
  }
}

TEST(AppOptions, BadArgumentsGiveOneLine) {
  struct Case {
    std::vector<const char*> args;
    const char* fragment;
  };
  // The fragments separate values that cannot be read from values out of range. 1e300 fits a
  // double and reaches the limit of 1000000 seconds, while 1e400 does not fit and counts as no
  // number. In the same way 100000001 frames is over the limit, but twenty nines exceed 64 bits
  // and are no whole number. A flag that follows --scene is not taken as its value.
  const Case cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--seed"}, "--seed needs a whole number"},
      {{"--seed", "x"}, "--seed needs a whole number"},
      {{"--frames", "-3"}, "--frames needs a whole number"},
      {{"--seconds", "abc"}, "--seconds needs a number of seconds"},
      {{"--seconds", "inf"}, "--seconds needs a number of seconds"},
      {{"--fixed-dt", "0"}, "--fixed-dt must be from 0.0001 to 1 second"},
      // Values that would overflow the frame count, or make a run that never ends.
      {{"--fixed-dt", "1e-50"}, "--fixed-dt"},
      {{"--fixed-dt", "0.00001"}, "--fixed-dt must be from 0.0001 to 1 second"},
      {{"--seconds", "1e300"}, "--seconds is at most 1000000 seconds"},
      {{"--seconds", "1e400"}, "--seconds needs a number of seconds"},
      {{"--seconds", "nan"}, "--seconds needs a number of seconds"},
      {{"--seconds", "-1"}, "--seconds needs a number of seconds"},
      {{"--at", "2e6"}, "--at is at most 1000000 seconds"},
      {{"--frames", "100000001"}, "--frames is at most 100000000"},
      {{"--frames", "99999999999999999999"}, "--frames needs a whole number"},
      {{"--screen", "16385x100"}, "--screen needs WIDTHxHEIGHT"},
      {{"--screen", "15x100"}, "--screen needs WIDTHxHEIGHT"},
      {{"--screen", "100x15"}, "--screen needs WIDTHxHEIGHT"},
      {{"--screen", "100x99999999999999999999"}, "--screen needs WIDTHxHEIGHT"},
      {{"--screen", "1080"}, "--screen needs WIDTHxHEIGHT"},
      {{"--screen", "0x10"}, "--screen needs WIDTHxHEIGHT"},
      {{"--fps", "45"}, "--fps is 30 or 60"},
      {{"--scene"}, "--scene needs a value"},
      {{"--scene", "--headless"}, "--scene needs a value"},
      {{"--headless", "--dump", "d.json"}, "needs --at, --frames or --seconds"},
      {{"--headless", "--screenshot", "s.png", "--at", "1"}, "--screenshot needs the window"},
      {{"--headless", "--fps", "30"}, "--fps caps the window's frame rate"},
      {{"--frames", "0"}, "--frames needs at least 1 frame"},
      // Nothing would start a level, so the run would only ever end at a time limit.
      {{"--levels", "3"}, "--levels needs --autoplay or --input"},
      {{"--levels", "3", "--seconds", "10"}, "--levels needs --autoplay or --input"},
      // A repeated flag is refused, even with the same value, and so is a repeated switch.
      {{"--seed", "1", "--seed", "2"}, "--seed is given twice"},
      {{"--frames", "5", "--headless", "--frames", "5"}, "--frames is given twice"},
      {{"--summary", "--summary"}, "--summary is given twice"},
      {{"--help", "-h"}, "-h is given twice"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> v(c.args.begin(), c.args.end());
    const ParseResult r = ParseAppOptions(v);
    // A row that parses without error fails here too, because no fragment in the table is empty.
    // The message prints the first argument, so a row needs at least one.
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.args[0] << " gave: " << r.error;
    // Even a newline at the end of the message is refused.
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace tf
