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

struct BadRecipe {
  const char* recipe;
  std::vector<const char*> lines;  // what each logged line starts with, after "audio: test.json, bad, "
};

TEST(SoundRecipe, EachProblemIsLoggedOnceAndTheClipIsSilent) {
  const BadRecipe cases[] = {
      {R"(3)", {"recipe: expected an object"}},
      {R"({"voices": []})", {"voices: expected a non-empty list"}},
      {R"({"voices": "sine"})", {"voices: expected a non-empty list"}},
      {R"({"voices": [{"wave": "sine"}]})", {"voices[0].freq: missing"}},
      {R"({"voices": [{"wave": "organ", "freq": 440}]})", {"voices[0].wave: expected one of sine, square, saw, triangle, noise"}},
      {R"({"voices": [{"freq": 440}]})", {"voices[0].wave: missing"}},
      {R"({"voices": [{"wave": "sine", "freq": -5, "length": "long"}]})",
       {"voices[0].freq: expected a number from 1 to 22050", "voices[0].length: expected a number"}},
      {R"({"voices": [{"wave": "sine", "freq": 440, "atack": 0.01}]})", {"voices[0].atack: unknown field"}},
      {R"({"volume": 1, "voices": [{"wave": "sine", "freq": 440}]})", {"volume: unknown field"}},
      {R"({"voices": [{"wave": "sine", "freq": 440, "length": 60}]})", {"voices[0].length: expected a number from 0 to 10"}},
      {R"({"voices": [{"wave": "sine", "freq": 440, "start": 9, "length": 2}]})", {"voices[0].length: the voice ends after"}},
      {R"({"voices": [{"wave": "sine", "freq": 440, "length": 0, "release": 0}]})", {"voices[0].length: the voice lasts no time"}},
      {R"({"voices": [{"wave": "sine", "freq": 440, "sustain": 2}]})", {"voices[0].sustain: expected a number from 0 to 1"}},
      {R"({"voices": [{"wave": "noise", "lowPass": 400, "lowPassEnd": 0}]})", {"voices[0].lowPassEnd: a filter sweep needs"}},
      {R"({"voices": [{"wave": "noise", "seed": -1}]})", {"voices[0].seed: expected a whole number"}},
      {R"({"echo": {"delay": 5, "feedback": 1}, "voices": [{"wave": "noise"}]})",
       {"echo.delay: expected a number from 0.001 to 1", "echo.feedback: expected a number from 0 to 0.95"}},
      {R"({"echo": {"mix": 0.5}, "voices": [{"wave": "noise"}, 7]})", {"echo.delay: missing", "voices[1]: expected an object"}},
  };
  for (const BadRecipe& c : cases) {
    SCOPED_TRACE(c.recipe);
    const auto table = nlohmann::json::parse(std::string(R"({"clips": {"good": {"voices": [{"wave": "noise"}]}, "bad": )") +
                                             c.recipe + "}}");
    AudioLibrary library;
    LogCapture log;
    EXPECT_EQ(library.LoadJson(table, "test.json"), 1);
    ASSERT_EQ(log.Lines().size(), c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(log.Lines()[i].rfind(std::string("audio: test.json, bad, ") + c.lines[i], 0), 0u) << log.Lines()[i];
    ASSERT_NE(library.Find("bad"), nullptr);  // content naming it still loads
    EXPECT_TRUE(library.Find("bad")->Empty());
    ASSERT_NE(library.Find("good"), nullptr);
    EXPECT_FALSE(library.Find("good")->Empty());
  }
}

TEST(SoundRecipe, BrokenFilesAreReportedInOneLine) {
  const std::string dir = ::testing::TempDir();
  std::ofstream(dir + "broken.json") << R"({"clips": {"click": )";
  std::ofstream(dir + "noclips.json") << R"({"sounds": {}})";
  struct Case {
    std::string path;
    const char* line;
  };
  for (const Case& c : {Case{dir + "missing.json", "audio: missing.json: cannot open"},
                        Case{dir + "broken.json", "audio: broken.json: not valid JSON"},
                        Case{dir + "noclips.json", "audio: noclips.json: expected an object with \"clips\""}}) {
    AudioLibrary library;
    LogCapture log;
    EXPECT_EQ(library.LoadFile(c.path), 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].rfind(c.line, 0), 0u) << log.Lines()[0];
    EXPECT_EQ(library.Size(), 0u);
  }
}

TEST(SoundRecipe, SharedClipsAreOfferedToContentByKindAndName) {
  AudioLibrary& shared = AudioLibrary::Shared();
  shared.Clear();
  LogCapture log;
  shared.LoadJson(nlohmann::json::parse(R"({"clips": {"a": {"voices": [{"wave": "noise"}]}, "b": {"voices": []}}})"), "t.json");
  EXPECT_EQ(log.Lines().size(), 1u);  // "b" is rejected, yet still offered so scenes naming it load
  std::vector<std::pair<std::string, const void*>> seen;
  ForEachAudioAsset([&](std::string_view kind, const std::string& name, const void* asset) {
    EXPECT_EQ(kind, "clip");
    seen.emplace_back(name, asset);
  });
  const std::vector<std::pair<std::string, const void*>> expected = {{"a", shared.Find("a")}, {"b", shared.Find("b")}};
  EXPECT_EQ(seen, expected);
  shared.Clear();
}

}  // namespace
}  // namespace tf
