// Input scripts: the documented lines parse, and every malformed line is named with its number.
#include <gtest/gtest.h>

#include "platform/app/input_script.h"

namespace tf {
namespace {

// Passes script text to ParseInputScript, which fills an InputScript with events or returns false
// with an error. The second argument is the name that error messages put before the line number.
// Good text is checked event by event, bad text by fragments of its message.
TEST(InputScript, ParsesFingersAndPointerInTimeOrder) {
  const std::string text =
      "# a tap, then a drag\n"
      "0.5 finger 0 down 540 400\n"
      "\n"
      "0.2 pointer down 10 20\n"
      "0.6 finger 0 move 600 420\n"
      "  0.7 finger 1 cancel 0 0\n";
  InputScript s;
  std::string error;
  ASSERT_TRUE(ParseInputScript(text, "t", s, error)) << error;
  ASSERT_EQ(s.events.size(), 4u);
  // The pointer line stands after the 0.5 s tap in the text but comes first here, as events are
  // sorted by time.
  EXPECT_EQ(s.events[0].source, ScriptedEvent::Source::Pointer);
  EXPECT_DOUBLE_EQ(s.events[0].time, 0.2);
  EXPECT_EQ(s.events[1].action, ScriptedEvent::Action::Down);
  EXPECT_FLOAT_EQ(s.events[1].x, 540);
  EXPECT_FLOAT_EQ(s.events[2].y, 420);
  EXPECT_EQ(s.events[3].finger, 1);
  EXPECT_EQ(s.events[3].action, ScriptedEvent::Action::Cancel);
}

TEST(InputScript, MalformedLinesAreNamedWithTheirNumber) {
  struct Case {
    const char* line;
    const char* fragment;
  };
  // A pointer line carries no finger id, and cancel, valid for a finger, is refused for it.
  const Case cases[] = {
      {"abc finger 0 down 1 2", "expected a time"},
      {"-1 finger 0 down 1 2", "expected a time"},
      {"1 thumb 0 down 1 2", "unknown source \"thumb\""},
      {"1 finger 12 down 1 2", "finger id 0 to 9"},
      {"1 finger 0 press 1 2", "unknown action \"press\""},
      {"1 pointer cancel 1 2", "unknown action \"cancel\""},
      {"1 finger 0 down 1", "expected x and y"},
      {"1 finger 0 down 1 2 3", "unexpected \"3\""},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::string error;
    const std::string text = std::string("0 finger 0 down 1 1\n") + c.line + "\n";
    EXPECT_FALSE(ParseInputScript(text, "touches.txt", s, error)) << c.line;
    EXPECT_NE(error.find("touches.txt:2: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace tf
