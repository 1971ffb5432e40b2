// Bad sound recipes: one clear line per problem, the clip stays silent, nothing else is lost.
#include <gtest/gtest.h>

#include <fstream>
#include <utility>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_library.h"
#include "platform/core/log.h"

namespace tf {
namespace {

// Loads deliberately wrong recipes and files into a fresh AudioLibrary and compares the captured
// log with expected line prefixes, in order. LogCapture has to be alive before the load, because
// the load does the reporting. The load's return value counts rejected clips or files, not log
// lines, so one bad recipe with two mistakes still returns 1. A rejected recipe leaves a silent
// clip that can be found by name, while a broken file leaves the library empty.
struct BadRecipe {
  const char* recipe;
  std::vector<const char*> lines;  // what each logged line starts with, after "content: test.json:1: clips.bad"
};

TEST(SoundRecipe, EachProblemIsLoggedOnceAndTheClipIsSilent) {
  // Expected lines stand in the order they are reported, which need not be the JSON order: a bad
  // "length" comes before a bad "freq" written ahead of it, and voice problems come before echo
  // ones. Start 9 with length 2 fails on the sum, 11, though 2 alone is within 0 to 10.
  const BadRecipe cases[] = {
      {R"(3)", {": expected SoundRecipe as an object"}},
      {R"({"voices": []})", {".voices: expected a non-empty list"}},
      {R"({"voices": "sine"})", {".voices: expected a list"}},
      {R"({"gain": 1})", {".voices: expected a non-empty list"}},
      {R"({"voices": [{"wave": "sine"}]})", {".voices[0].freq: missing"}},
      {R"({"voices": [{"wave": "organ", "freq": 440}]})", {".voices[0].wave: expected one of: sine, square, saw, triangle, noise"}},
      {R"({"voices": [{"freq": 440}]})", {".voices[0].wave: missing"}},
      {R"({"voices": [{"wave": "sine", "freq": -5, "length": "long"}]})",
       {".voices[0].length: expected a number", ".voices[0].freq: expected a number from 1 to 22050"}},
      {R"({"voices": [{"wave": "sine", "freq": 440, "atack": 0.01}]})", {".voices[0].atack: unknown field"}},
      {R"({"volume": 1, "voices": [{"wave": "sine", "freq": 440}]})", {".volume: unknown field"}},
      {R"({"voices": [{"wave": "sine", "freq": 440, "length": 60}]})", {".voices[0].length: expected a number from 0 to 10"}},
      {R"({"voices": [{"wave": "sine", "freq": 440, "start": 9, "length": 2}]})", {".voices[0].length: the voice ends after"}},
      {R"({"voices": [{"wave": "sine", "freq": 440, "length": 0, "release": 0}]})", {".voices[0].length: the voice lasts no time"}},
      {R"({"voices": [{"wave": "sine", "freq": 440, "sustain": 2}]})", {".voices[0].sustain: expected a number from 0 to 1"}},
      {R"({"voices": [{"wave": "noise", "lowPass": 400, "lowPassEnd": 0}]})", {".voices[0].lowPassEnd: a filter sweep needs"}},
      {R"({"voices": [{"wave": "noise", "seed": -1}]})", {".voices[0].seed: expected a whole number"}},
      {R"({"echo": {"delay": 5, "feedback": 1}, "voices": [{"wave": "noise"}]})",
       {".echo.delay: expected a number from 0.001 to 1", ".echo.feedback: expected a number from 0 to 0.95"}},
      {R"({"echo": {"mix": 0.5}, "voices": [{"wave": "noise"}, 7]})", {".voices[1]: expected VoiceRecipe as an object", ".echo.delay: missing"}},
  };
  for (const BadRecipe& c : cases) {
    SCOPED_TRACE(c.recipe);
    const std::string table = std::string(R"({"clips": {"good": {"voices": [{"wave": "noise"}]}, "bad": )") + c.recipe + "}}";
    AudioLibrary library;
    LogCapture log;
    EXPECT_EQ(library.LoadText(table, "test.json"), 1);
    // Stops the test on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(log.Lines().size(), c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(log.Lines()[i].rfind(std::string("content: test.json:1: clips.bad") + c.lines[i], 0), 0u) << log.Lines()[i];
    ASSERT_NE(library.Find("bad"), nullptr);  // content naming it still loads
    EXPECT_TRUE(library.Find("bad")->Empty());
    ASSERT_NE(library.Find("good"), nullptr);
    EXPECT_FALSE(library.Find("good")->Empty());
  }
}

TEST(SoundRecipe, BrokenFilesAreReportedWithTheirPlace) {
  const std::string dir = ::testing::TempDir();
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // LoadFile reads it.
  std::ofstream(dir + "broken.json") << R"({"clips": {"click": )";
  std::ofstream(dir + "noclips.json") << R"({"sounds": {}})";
  struct Case {
    std::string path;
    std::vector<const char*> lines;  // what each line says after "content: PATH"
  };
  // missing.json is never written. The text in broken.json is 20 characters long, so column 21 is
  // the place just past its end.
  for (const Case& c : {Case{dir + "missing.json", {": cannot read file"}},
                        Case{dir + "broken.json", {":1:21: malformed JSON"}},
                        Case{dir + "noclips.json", {":1: sounds: unknown field of SoundsFile",
                                                    ":1: expected \"clips\" mapping names to recipes"}}}) {
    AudioLibrary library;
    LogCapture log;
    EXPECT_EQ(library.LoadFile(c.path), 1);
    ASSERT_EQ(log.Lines().size(), c.lines.size()) << testing::PrintToString(log.Lines());
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(log.Lines()[i].rfind("content: " + c.path + c.lines[i], 0), 0u) << log.Lines()[i];
    // Unlike a bad recipe, a file without usable "clips" leaves no silent entry behind.
    EXPECT_EQ(library.Size(), 0u);
  }
}

TEST(SoundRecipe, LibraryClipsAreOfferedToContentByKindAndName) {
  AudioLibrary library;
  LogCapture log;
  library.LoadText(R"({"clips": {"a": {"voices": [{"wave": "noise"}]}, "b": {"voices": []}}})", "t.json");
  EXPECT_EQ(log.Lines().size(), 1u);  // "b" is rejected, yet still offered so scenes naming it load
  std::vector<std::pair<std::string, const void*>> seen;
  ForEachAudioAsset(library, [&](std::string_view kind, const std::string& name, const void* asset) {
    EXPECT_EQ(kind, "clip");
    seen.emplace_back(name, asset);
  });
  // Comparing addresses shows that the callback hands out the library's own clips, the same ones
  // Find returns, once each and with "a" before "b".
  const std::vector<std::pair<std::string, const void*>> expected = {{"a", library.Find("a")}, {"b", library.Find("b")}};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace tf
