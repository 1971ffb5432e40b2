// The checker's arguments: the assets folder, help, and one clear line for anything else.
#include <gtest/gtest.h>

#include "tools/content_check/check_options.h"

namespace twofold::check {
namespace {

// Feeds argument lists to ParseCheckOptions from one table and checks either the parsed options or
// the error text. An empty errorFragment selects the first kind of check.
TEST(CheckOptions, ArgumentsLandInTheOptionsOrGiveAnError) {
  struct Case {
    std::vector<std::string> args;
    std::string assets;
    bool help;
    std::string errorFragment;  // empty: the arguments are good
  };
  const Case cases[] = {
      {{}, "", false, ""},
      {{"--assets", "some/dir"}, "some/dir", false, ""},
      {{"--help"}, "", true, ""},
      {{"-h"}, "", true, ""},
      {{"--assets"}, "", false, "--assets needs a folder"},
      {{"--assets", ""}, "", false, "--assets needs a folder"},
      {{"--verbose"}, "", false, "unknown argument \"--verbose\""},
      {{"assets"}, "", false, "unknown argument \"assets\""},
  };
  for (const Case& c : cases) {
    const CheckOptionsResult r = ParseCheckOptions(c.args);
    // front() on an empty vector is undefined, so the row without arguments gets a fixed label.
    const std::string label = c.args.empty() ? "(none)" : c.args.front();
    if (c.errorFragment.empty()) {
      EXPECT_EQ(r.error, "") << label;
      EXPECT_EQ(r.options.assets, c.assets) << label;
      EXPECT_EQ(r.options.help, c.help) << label;
    } else {
      // Only a fragment of the message is compared, and the assets and help columns of such rows
      // are not looked at.
      EXPECT_NE(r.error.find(c.errorFragment), std::string::npos) << label << ": " << r.error;
    }
  }
}

}  // namespace
}  // namespace twofold::check
