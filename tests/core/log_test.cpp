// Error lines: one line whatever a file holds, and a quoted span shows at most 80 characters.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"

namespace tf {
namespace {

TEST(LogError, QuotedSpansShowAtMostEightyCharacters) {
  const std::string x80(80, 'x'), x81(81, 'x'), x77(77, 'x');
  struct Case {
    std::string what, line;
  };
  const Case cases[] = {
      {"unknown layer \"" + x80 + "\"", "m: unknown layer \"" + x80 + "\""},
      {"unknown layer \"" + x81 + "\"", "m: unknown layer \"" + x77 + "...\""},
      {"parsing '" + x81 + "'; last", "m: parsing '" + x77 + "...'; last"},
      // Each span on its own; the text between spans is kept whole.
      {"\"" + x81 + "\" and \"ab\" then " + x81, "m: \"" + x77 + "...\" and \"ab\" then " + x81},
      // An apostrophe inside a word opens no span, so the text after it stays whole.
      {"the template's name " + x81 + " 'ok'", "m: the template's name " + x81 + " 'ok'"},
      {"layer 3's name " + x81 + " 'ok'", "m: layer 3's name " + x81 + " 'ok'"},
      // An escaped quote does not close a span; an unclosed span runs to the end.
      {"key \"a\\\"" + x81 + "\" holds", "m: key \"a\\\"" + std::string(74, 'x') + "...\" holds"},
      {"key \"" + x81, "m: key \"" + x77 + "..."},
      // Control characters are escaped first: the cut never splits an escape.
      {"key \"" + std::string(76, 'x') + "\n" + x80 + "\"", "m: key \"" + std::string(76, 'x') + "...\""},
  };
  for (const Case& c : cases) {
    LogCapture log;
    LogError("m", c.what);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], c.line);
  }
  EXPECT_EQ(Excerpt(x80), x80);
  EXPECT_EQ(Excerpt(x81), x77 + "...");
}

}  // namespace
}  // namespace tf
