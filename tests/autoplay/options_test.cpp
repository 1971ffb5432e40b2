// The flags of the bot and of level plays: good values and the one-line refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/app_options.h"

namespace tf {
namespace {

// Feeds argument lists to ParseAppOptions and checks the options or the error text that comes
// back. A good list must leave the error empty and fill its options, a list without the flags must
// leave them unset, and each row of a table of bad lists must give an error containing the row's
// words.
TEST(AutoplayOptions, LevelsAndAutoplayAreReadAndBadValuesRefused) {
  const ParseResult good = ParseAppOptions({"--headless", "--autoplay", "--levels", "20", "--summary"});
  ASSERT_EQ(good.error, "");
  EXPECT_TRUE(good.options.autoplay);
  // Levels is tested for a value first, because the next check dereferences it.
  ASSERT_TRUE(good.options.levels);
  EXPECT_EQ(*good.options.levels, 20);
  EXPECT_FALSE(ParseAppOptions({"--headless"}).options.autoplay);
  EXPECT_FALSE(ParseAppOptions({"--headless"}).options.levels);
  EXPECT_EQ(ParseAppOptions({"--autoplay", "--skill", "novice"}).options.skill, "novice");
  EXPECT_EQ(ParseAppOptions({"--autoplay", "--skill", "skilled"}).options.skill, "skilled");

  // The words are looked for anywhere in the error, so a row may give the full text or only its
  // start. 0 and 100001 sit just outside the accepted range.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } bad[] = {
      {{"--levels", "0"}, "--levels needs a number of level plays from 1 to 100000"},
      {{"--levels", "-3"}, "--levels needs"},
      {{"--levels", "100001"}, "--levels needs"},
      {{"--levels", "2.5"}, "--levels needs"},
      {{"--levels"}, "--levels needs"},
      {{"--levels", "--summary"}, "--levels needs"},
      {{"--autoplay", "--input", "touches.txt"}, "--autoplay and --input both drive the finger"},
      {{"--autoplay", "--skill", "expert"}, "--skill is novice or skilled, got \"expert\""},
      {{"--autoplay", "--skill"}, "--skill is novice or skilled"},
      {{"--skill", "novice"}, "--skill is the built-in player's: give --autoplay too"},
  };
  for (const auto& c : bad) {
    const std::string e = ParseAppOptions(c.args).error;
    EXPECT_NE(e.find(c.says), std::string::npos) << c.args[0] << ": " << e;
  }
}

}  // namespace
}  // namespace tf
