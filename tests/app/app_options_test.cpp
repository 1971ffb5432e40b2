// Command-line parsing: good flags land in the options, bad ones give one clear line.
#include <gtest/gtest.h>

#include "platform/app/app_options.h"

namespace tf {
namespace {

ParseResult Parse(std::initializer_list<const char*> args) {
  std::vector<std::string> v;
  for (const char* a : args) v.emplace_back(a);
  return ParseAppOptions(v);
}

TEST(AppOptions, GoodFlagsLandInTheOptions) {
  const ParseResult r = Parse({"--headless", "--scene", "Shop", "--profile", "p", "--seed", "9", "--frames", "120",
                               "--fixed-dt", "0.02", "--screen", "540x960", "--input", "in.txt", "--dump", "d.json",
                               "--at", "1.5", "--summary"});
  ASSERT_EQ(r.error, "");
  const AppOptions& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.scene, "Shop");
  EXPECT_EQ(o.profile, "p");
  EXPECT_EQ(o.seed, 9u);
  EXPECT_EQ(o.frames.value_or(0), 120);
  EXPECT_FLOAT_EQ(o.fixedDt, 0.02f);
  EXPECT_EQ(o.screenWidth, 540);
  EXPECT_EQ(o.screenHeight, 960);
  EXPECT_EQ(o.inputFile, "in.txt");
  EXPECT_EQ(o.dumpFile, "d.json");
  EXPECT_DOUBLE_EQ(o.at.value_or(0), 1.5);
  EXPECT_TRUE(o.summary);
}

TEST(AppOptions, BadArgumentsGiveOneLine) {
  struct Case {
    std::vector<const char*> args;
    const char* fragment;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--seed"}, "--seed needs a whole number"},
      {{"--seed", "x"}, "--seed needs a whole number"},
      {{"--frames", "-3"}, "--frames needs a whole number"},
      {{"--seconds", "abc"}, "--seconds needs a number of seconds"},
      {{"--seconds", "inf"}, "--seconds needs a number of seconds"},
      {{"--fixed-dt", "0"}, "--fixed-dt must be above 0"},
      {{"--screen", "1080"}, "--screen needs WIDTHxHEIGHT"},
      {{"--screen", "0x10"}, "--screen needs WIDTHxHEIGHT"},
      {{"--fps", "45"}, "--fps is 30 or 60"},
      {{"--scene"}, "--scene needs a value"},
      {{"--scene", "--headless"}, "--scene needs a value"},
      {{"--headless", "--dump", "d.json"}, "need --at, --frames or --seconds"},
      {{"--headless", "--screenshot", "s.png", "--at", "1"}, "--screenshot needs the window"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> v(c.args.begin(), c.args.end());
    const ParseResult r = ParseAppOptions(v);
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.args[0] << " gave: " << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace tf
