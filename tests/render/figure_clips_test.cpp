// The figures' clips come from the game's clips file: the same poses as the formulas they were
// sampled from, and a broken file is named by place and changes nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/render/figure_clips.h"
#include "tests/fixtures/demo/game_look.h"
#include "tests/support/temp_path.h"

namespace tf {
namespace {

// Checks that figure clips loaded from JSON pose figures as expected, and that a bad file is
// refused whole. Recorded rows give a clip, a time and the pose wanted there; Channels flattens
// poses into plain lists so they can be compared number by number. The first test loads the game's
// own clips, while the later ones write small files to a temporary path, load them into a
// FigureClips and look at keys, looping, names and error text. Clip ids come from Find and are
// what Evaluate, Loops and Get take.
struct Recorded {
  const char* clip;
  float t;
  bool armed;
  FigurePose pose;
};

// Poses the clip formulas gave, recorded before the clips became content (4 significant digits).
const Recorded kRecorded[] = {
    {"idle", 0.35f, false, {0.004854f, 2.0f, 0.0f, 0.0f, 0.0f, {0, 0}, {4.0f, 4.0f}, 0.0f, {0, 0}, {12.43f, 12.43f}, {12.0f, 12.0f}}},
    {"idle", 0.8f, true, {-0.005706f, 2.0f, 0.0f, 0.0f, 0.0f, {0, 0}, {4.0f, 4.0f}, 0.0f, {68.1f, 82.1f}, {-22.0f, 6.0f}, {38.0f, 6.0f}}},
    {"run", 0.2f, false, {0.03329f, 12.0f, 0.0f, 0.0f, 0.0f, {36.14f, -36.14f}, {29.92f, 12.0f}, 0.0f, {-32.53f, 32.53f}, {8.0f, 8.0f}, {75.0f, 75.0f}}},
    {"run", 0.7f, true, {0.03329f, 12.0f, 0.0f, 0.0f, 0.0f, {-36.14f, 36.14f}, {12.0f, 29.92f}, 0.0f, {67.15f, 81.15f}, {-22.0f, 6.0f}, {38.0f, 6.0f}}},
    {"joinRun", 0.8f, false, {0.03329f, 18.0f, 0.0f, 0.0f, 0.0f, {-45.65f, 45.65f}, {29.92f, 12.0f}, 0.0f, {41.09f, -41.09f}, {8.0f, 8.0f}, {75.0f, 75.0f}}},
    {"joinRun", 1.3f, true, {0.03329f, 18.0f, 0.0f, 0.0f, 0.0f, {45.65f, -45.65f}, {12.0f, 29.92f}, 0.0f, {72.85f, 86.85f}, {-22.0f, 6.0f}, {38.0f, 6.0f}}},
    {"hit", 0.6f, false, {0.0f, -22.83f, 0.0f, 11.41f, -26.63f, {0, 0}, {11.41f, 11.41f}, 0.0f, {-14.27f, -14.27f}, {38.53f, 38.53f}, {25.0f, 25.0f}}},
    {"hit", 0.3f, true, {0.0f, -19.42f, 0.0f, 9.708f, -22.65f, {0, 0}, {9.708f, 9.708f}, 0.0f, {-12.14f, -12.14f}, {34.27f, 34.27f}, {25.0f, 25.0f}}},
    {"death", 0.3f, false, {0.035f, 0.0f, 45.0f, 0.0f, -7.5f, {0, 0}, {12.5f, 5.0f}, 5.0f, {10.0f, 10.0f}, {40.0f, 40.0f}, {0, 0}}},
    {"death", 0.9f, true, {0.07f, 0.0f, 90.0f, 0.0f, -15.0f, {0, 0}, {0, 0}, 10.0f, {20.0f, 20.0f}, {70.0f, 70.0f}, {0, 0}}},
    {"headShot", 0.1f, false, {0.01815f, 0.0f, 23.33f, 5.185f, -50.93f, {0, 0}, {0, 0}, 3.63f, {0, 0}, {46.3f, 46.3f}, {5.185f, 5.185f}}},
    {"headShot", 0.2f, true, {0.05185f, 0.0f, 66.67f, 14.81f, -55.0f, {0, 0}, {0, 0}, 10.37f, {0, 0}, {113.7f, 113.7f}, {14.81f, 14.81f}}},
    {"victory", 0.45f, false, {0.03399f, 0.0f, 0.0f, 0.0f, 0.0f, {0, 0}, {16.58f, 16.58f}, 8.0f, {0, 0}, {151.8f, 151.8f}, {18.0f, 18.0f}}},
    {"victory", 0.1f, true, {0.06466f, 0.0f, 0.0f, 0.0f, 0.0f, {0, 0}, {9.893f, 9.893f}, 8.0f, {0, 0}, {173.3f, 173.3f}, {18.0f, 18.0f}}},
    {"jump", 0.24f, false, {-0.06967f, 21.9f, 0.0f, 0.0f, 0.0f, {34.84f, 34.84f}, {69.67f, 69.67f}, 0.0f, {-29.86f, -29.86f}, {0, 0}, {0, 0}}},
    {"jump", 0.5f, true, {0.5939f, 8.0f, 0.0f, 0.0f, 0.0f, {45.0f, 45.0f}, {75.0f, 75.0f}, 0.0f, {0, 0}, {150.0f, 150.0f}, {0, 0}}},
    {"jump", 0.9f, false, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, {12.5f, 12.5f}, {22.5f, 22.5f}, 0.0f, {0, 0}, {80.0f, 80.0f}, {0, 0}}},
    {"finish", 0.4f, false, {0.002939f, 0.0f, 0.0f, 0.0f, 0.0f, {0, 0}, {8.0f, 8.0f}, 12.0f, {-12.0f, -12.0f}, {42.0f, 42.0f}, {115.0f, 115.0f}}},
    {"finish", 0.75f, true, {-0.005f, 0.0f, 0.0f, 0.0f, 0.0f, {0, 0}, {8.0f, 8.0f}, 12.0f, {84.0f, 98.0f}, {-22.0f, 6.0f}, {38.0f, 6.0f}}},
};

// Lift has to stay first, because the comparison gives index 0 a tolerance of its own. A channel
// missing from this list would go unchecked, and the empty-clips test counts on exactly 16
// entries.
std::vector<float> Channels(const FigurePose& p) {
  return {p.lift,        p.lean,        p.fall,        p.twist,       p.headPitch, p.legSwing[0],
          p.legSwing[1], p.knee[0],     p.knee[1],     p.legSpread,   p.armSwing[0], p.armSwing[1],
          p.armRaise[0], p.armRaise[1], p.elbow[0],    p.elbow[1]};
}

TEST(FigureClipFile, TheGamesClipsPoseAsTheirFormulasDid) {
  RenderAssets assets;
  LogCapture log;
  // Fatal on failure, since every lookup below needs the loaded clips.
  ASSERT_TRUE(demo::LoadGameLook(assets));
  // Indexing the first line is fine for an empty log: gtest evaluates the streamed message only
  // when the expectation fails, and then there is a line to show.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
  for (const Recorded& r : kRecorded) {
    SCOPED_TRACE(testing::Message() << r.clip << " at " << r.t << (r.armed ? " armed" : ""));
    const int id = assets.Clips().Find(r.clip);
    ASSERT_NE(id, FigureClips::kNone);
    const std::vector<float> got = Channels(assets.Clips().Evaluate(id, r.t, r.armed)), want = Channels(r.pose);
    // Values are compared with a tolerance because the recorded numbers are rounded and the clips
    // are samples of the formulas, so neither side is exact.
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], want[i], i == 0 ? 0.005f : 1.0f) << "channel " << i;  // units for the lift, else degrees
  }
  EXPECT_TRUE(assets.Clips().Loops(assets.Clips().Find("run")));
  EXPECT_FALSE(assets.Clips().Loops(assets.Clips().Find("death")));
  // A figure that names no pose stands as before the clips were content.
  EXPECT_EQ(assets.Clips().Default(), assets.Clips().Find("idle"));
}

TEST(FigureClipFile, BeforeAnyFileEveryClipStandsStill) {
  const FigureClips none;
  // With nothing loaded, id 0 is already out of range. Evaluate must still answer, with a pose of
  // all zeros, even when asked for the armed variant.
  const std::vector<float> still = Channels(none.Evaluate(0, 0.3f, true));
  EXPECT_EQ(still, std::vector<float>(16, 0.0f));
  int clip = FigureClips::kNone;
  // A failed lookup is told by the return value, so callers have to test it before using the id.
  EXPECT_FALSE(none.FromStateName("running", clip));
  EXPECT_EQ(none.Default(), FigureClips::kNone);
  EXPECT_EQ(none.Named("idle"), nullptr);
}

// Two keys at time 0.5 make a step from 10 to 70. The loader must accept equal times, although it
// refuses keys that go backwards.
TEST(FigureClipFile, AJumpBetweenTwoKeysAtOneTimeIsKept) {
  const std::string path = test::TempPath("step_clips.json");
  // The stream is a temporary, so it is destroyed at the end of this statement, which flushes and
  // closes the file before the load opens it.
  std::ofstream(path) << R"({"clips": [{"clip": "jump", "pose": {"kneeL": [[0, 0, 0, 0], [0.5, 10, 0, 0], [0.5, 70, 0, 0], [1, 70, 0, 0]]}}]})";
  FigureClips clips;
  ASSERT_TRUE(LoadFigureClips(clips, path));
  const int jump = clips.Find("jump");
  ASSERT_EQ(jump, 0);
  // Time 0.25 is midway between the key of 0 at time 0 and the key of 10 at time 0.5, hence 5.
  // Just before 0.5 the value is still close to 10, and at exactly 0.5 the later of the two keys
  // wins with 70.
  EXPECT_NEAR(clips.Evaluate(jump, 0.25f, false).knee[0], 5, 1e-4f);
  EXPECT_NEAR(clips.Evaluate(jump, 0.4999f, false).knee[0], 10, 1e-2f);
  EXPECT_EQ(clips.Evaluate(jump, 0.5f, false).knee[0], 70);
  EXPECT_EQ(clips.Evaluate(jump, 2.0f, false).knee[0], 70);  // held after the end
  EXPECT_EQ(clips.Find("run"), FigureClips::kNone);                   // not in the file
  EXPECT_EQ(clips.Evaluate(1, 0.5f, false).knee[0], 0);              // nor is a second clip
}

TEST(FigureClipFile, AFileMayNameAnyClipsInAnyNumber) {
  const std::string path = test::TempPath("other_clips.json");
  // A channel may be a bare number, which holds for the whole clip, or a list of keys. Both forms
  // are used here.
  std::ofstream(path) << R"({"clips": [
      {"clip": "crouch", "pose": {"kneeL": 80}},
      {"clip": "wave", "loops": true, "aliases": ["Greet"], "pose": {"armRaiseR": [[0, 100, 0, 0], [1, 160, 0, 0]]}}]})";
  FigureClips clips;
  ASSERT_TRUE(LoadFigureClips(clips, path));
  ASSERT_EQ(clips.Count(), 2);
  // The default is the first clip in the file, whatever it is called; no clip named "idle" is
  // needed.
  EXPECT_EQ(clips.Default(), clips.Find("crouch"));
  const int wave = clips.Find("wave");
  ASSERT_EQ(wave, 1);
  EXPECT_EQ(clips.Get(wave)->name, "wave");
  EXPECT_TRUE(clips.Loops(wave));
  EXPECT_FALSE(clips.Loops(clips.Find("crouch")));
  EXPECT_EQ(clips.Evaluate(clips.Find("crouch"), 0.5f, false).knee[0], 80);
  // Time 1.5 wraps to 0.5 in a looping clip, and halfway from 100 to 160 is 130. A clip held at
  // its end would give 160. The R suffix in the file lands at index 1, the L suffix at index 0.
  EXPECT_NEAR(clips.Evaluate(wave, 1.5f, false).armRaise[1], 130, 1e-3f);  // looped to the middle
  int id = FigureClips::kNone;
  // The file spells the alias "Greet"; the lookup ignores case and still finds the clip.
  EXPECT_TRUE(clips.FromStateName("greet", id));
  EXPECT_EQ(id, wave);
  EXPECT_FALSE(clips.FromStateName("idle", id));  // the game's names mean nothing here
  EXPECT_EQ(clips.Find("Wave"), FigureClips::kNone);  // content names are exact; states match loosely
}

TEST(FigureClipFile, ABrokenFileNamesThePlaceAndChangesNothing) {
  struct Case {
    const char* clip;  // one entry of "clips", on the file's second line
    const char* line;  // after "content: PATH:2: clips[0]"
  };
  const Case cases[] = {
      {R"({"clip": 7})", ".clip: expected"},
      {R"({"loops": true})", ": a clip entry needs \"clip\""},
      {R"({"clip": "run", "pose": {"knee": 3}})", ".pose.knee: unknown field of FigureChannels"},
      {R"({"clip": "run", "pose": {"kneeL": "bent"}})", ".pose.kneeL: expected a number, or a list of keys"},
      {R"({"clip": "run", "pose": {"kneeL": [[0, 1, 0, 0], [0.5, 2, 0, 0]]}})", ".pose.kneeL: expected keys from time 0 to time 1"},
      {R"({"clip": "run", "pose": {"kneeL": [[0, 1, 0, 0], [0.6, 2, 0, 0], [0.4, 2, 0, 0], [1, 1, 0, 0]]}})",
       ".pose.kneeL[2]: keys go forward in time"},
      {R"({"clip": "run", "armed": {"elbowR": [[0, 1, 0], [1, 1, 0, 0]]}})", ".armed.elbowR[0]: expected 4D vector"},
      {R"({"clip": "run", "aliases": ["--"]})", ".aliases[0]: a name needs 1 to 39 letters or digits"},
      {R"({"clip": "run", "tempo": 2})", ".tempo: unknown field of FigureClipEntry"},
  };
  const std::string path = test::TempPath("figure_clips.json");
  // The game's clips are loaded afresh for each case, so there is a working set that a failed load
  // could damage.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    RenderAssets assets;
    ASSERT_TRUE(demo::LoadGameLook(assets));
    const int run = assets.Clips().Find("run");
    const float before = assets.Clips().Evaluate(run, 0.2f, false).knee[0];
    std::ofstream(path) << std::string("{\"clips\": [\n") + c.clip + "]}";
    LogCapture log;
    EXPECT_FALSE(LoadFigureClips(assets.Clips(), path));
    EXPECT_TRUE(log.Contains("content: " + path + ":2: clips[0]" + c.line)) << testing::PrintToString(log.Lines());
    // Exact equality is right here: the same clip is evaluated at the same time, so any difference
    // means the failed load touched it. The id check below also rules out clips being renumbered.
    EXPECT_EQ(assets.Clips().Evaluate(run, 0.2f, false).knee[0], before);
    EXPECT_EQ(assets.Clips().Find("run"), run);
  }
  FigureClips clips;
  // One capture gathers the reports of all the loads below. The expected texts differ from one
  // another, so an earlier failure cannot satisfy a later check.
  LogCapture log;
  std::ofstream(path) << R"({"clips": [{"clip": "run"},
                                      {"clip": "run"}]})";
  EXPECT_FALSE(LoadFigureClips(clips, path));
  EXPECT_TRUE(log.Contains(":2: clips[1].clip: clip \"run\" is given twice")) << testing::PrintToString(log.Lines());
  // The alias differs from the first clip's name only in case. State names match loosely, so
  // accepting it would leave one state name answering to two clips.
  std::ofstream(path) << R"({"clips": [{"clip": "idle"},
                                      {"clip": "run", "aliases": ["Idle"]}]})";
  EXPECT_FALSE(LoadFigureClips(clips, path));
  EXPECT_TRUE(log.Contains(":2: clips[1].aliases[0]: \"Idle\" already names a clip")) << testing::PrintToString(log.Lines());
  std::ofstream(path) << "{\"clips\": [" + [] {
    std::string many;
    for (int i = 0; i <= FigureClips::kMaxClips; ++i) many += (i ? ", {\"clip\": \"c" : "{\"clip\": \"c") + std::to_string(i) + "\"}";
    return many;
  }() + "]}";
  EXPECT_FALSE(LoadFigureClips(clips, path));
  EXPECT_TRUE(log.Contains(":1: clips: at most " + std::to_string(FigureClips::kMaxClips) + " clips"))
      << testing::PrintToString(log.Lines());
  EXPECT_FALSE(LoadFigureClips(clips, path + ".missing"));
  EXPECT_TRUE(log.Contains(path + ".missing: cannot read file")) << testing::PrintToString(log.Lines());
}

}  // namespace
}  // namespace tf
