// The app loop over a scripted platform: real-time and fixed stepping, time away, seeds, the
// end of a capture run, a capture that fails, the frame times of the summary, the pace of the
// saves and the end of a run of level plays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/app/app_hooks.h"
#include "platform/app/app_loop.h"
#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/store/progress_store.h"

namespace tf {
namespace {

// A window whose clock, focus and pictures the test decides.
struct ScriptedPlatform : AppPlatform {
  double clock = 100;
  double tick = 0.05;  // the clock moves this much per frame
  bool away = false, screenshotWorks = true;
  int screenshots = 0, presents = 0;
  void DrawableSize(int& w, int& h) const override {
    w = 540;
    h = 960;
  }
  double Now() const override { return clock; }
  bool Away() const override { return away; }
  bool Screenshot(const std::string&, int, int) override {
    ++screenshots;
    return screenshotWorks;
  }
  bool Present() override {
    ++presents;
    clock += tick;
    return true;
  }
};

AppOptions Fixture() {
  AppOptions o;
  o.assets = "tests/fixtures/app";
  o.scene = "Tiny";
  return o;
}

struct AppLoopTest : ::testing::Test {
  LogCapture log;  // the fixture folder has no font
  ScriptedPlatform platform;
};

TEST_F(AppLoopTest, APlayedWindowStepsByItsClockAndTimeAwayIsNotGameTime) {
  AppOptions o = Fixture();
  o.frames = 4;
  AppLoop loop(o, AppMode::Window);
  ASSERT_EQ(loop.Start(platform, "unused"), 0);
  const Time& time = loop.GetEngine().GetWorld().GetTime();
  ASSERT_TRUE(loop.Step());  // the first frame has no previous one: 1/60 s
  EXPECT_NEAR(time.time, 1.0 / 60, 1e-6);
  ASSERT_TRUE(loop.Step());
  EXPECT_NEAR(time.time, 1.0 / 60 + 0.05, 1e-6);
  platform.away = true;
  for (int i = 0; i < 3; ++i) {
    platform.clock += 10;
    ASSERT_TRUE(loop.Step());  // no frame while away
  }
  EXPECT_EQ(loop.Frames(), 2);
  platform.away = false;
  ASSERT_TRUE(loop.Step());  // back: a fresh first frame, not 30 s
  EXPECT_NEAR(time.time, 2.0 / 60 + 0.05, 1e-6);
  EXPECT_FALSE(loop.Step());  // the fourth frame is the last
  EXPECT_EQ(loop.Finish(), 0);
}

TEST_F(AppLoopTest, HeadlessAndTimedRunsStepByTheFixedFrameTimeWhateverTheClock) {
  struct Case {
    AppMode mode;
    std::optional<double> seconds;
    float fixedDt;
    bool fixedDtGiven;
  };
  for (const Case c : {Case{AppMode::Headless, {}, 1.0f / 60, false}, Case{AppMode::Headless, {}, 0.02f, true},
                       Case{AppMode::Window, 1.0, 1.0f / 60, false}, Case{AppMode::Window, {}, 0.02f, true}}) {
    AppOptions o = Fixture();
    o.frames = 3;
    o.seconds = c.seconds;
    o.fixedDt = c.fixedDt;
    o.fixedDtGiven = c.fixedDtGiven;
    AppLoop loop(o, c.mode);
    ASSERT_EQ(loop.Start(platform, "unused"), 0);
    while (loop.Step()) {
    }
    EXPECT_EQ(loop.Frames(), 3);
    EXPECT_NEAR(loop.GetEngine().GetWorld().GetTime().time, 3 * c.fixedDt, 1e-6) << c.fixedDt;
  }
}

TEST_F(AppLoopTest, TheWindowTakesTheGivenSeedAndTheClockOtherwise) {
  AppOptions seeded = Fixture();
  seeded.seed = 7;
  seeded.seedGiven = true;
  AppLoop a(seeded, AppMode::Window);
  ASSERT_EQ(a.Start(platform, "unused"), 0);
  EXPECT_EQ(a.GetEngine().Config().seed, 7u);
  AppLoop b(Fixture(), AppMode::Window), c(Fixture(), AppMode::Window);
  ASSERT_EQ(b.Start(platform, "unused"), 0);
  platform.clock += 1;
  ASSERT_EQ(c.Start(platform, "unused"), 0);
  EXPECT_NE(b.GetEngine().Config().seed, c.GetEngine().Config().seed);
  AppLoop headless(Fixture(), AppMode::Headless);
  ASSERT_EQ(headless.Start(platform, "unused"), 0);
  EXPECT_EQ(headless.GetEngine().Config().seed, 1u);  // repeatable without --seed
}

TEST_F(AppLoopTest, ACaptureRunWithoutALimitEndsOnceItsCapturesAreTaken) {
  AppOptions o = Fixture();
  o.screenshotFile = "unused.png";
  o.at = 0.25;
  AppLoop loop(o, AppMode::Window);
  ASSERT_EQ(loop.Start(platform, "unused"), 0);
  int steps = 1;
  while (loop.Step()) ASSERT_LT(++steps, 1000);
  EXPECT_EQ(loop.Frames(), 15);  // fixed frames of 1/60 s up to 0.25 s
  EXPECT_EQ(platform.screenshots, 1);
  EXPECT_EQ(loop.Finish(), 0);
}

TEST_F(AppLoopTest, ACaptureIsOfTheFirstFrameThatReachesItsTime) {
  struct Case {
    float dt;
    double at;
    long frame;
  };
  // Frames of 0.02 s sum to a little under 0.1 s and 100 s in single precision.
  for (const Case c : {Case{0.02f, 0.1, 5}, Case{0.02f, 0.11, 6}, Case{0.02f, 100.0, 5000}, Case{1.0f / 60, 0.5, 30}}) {
    AppOptions o = Fixture();
    o.screenshotFile = "unused.png";
    o.at = c.at;
    o.fixedDt = c.dt;
    o.fixedDtGiven = true;
    AppLoop loop(o, AppMode::Window);
    ASSERT_EQ(loop.Start(platform, "unused"), 0);
    while (loop.Step()) {
    }
    EXPECT_EQ(loop.Frames(), c.frame) << c.at;
  }
}

TEST_F(AppLoopTest, AScreenshotThatCannotBeWrittenEndsTheRunWithStatusTwo) {
  AppOptions o = Fixture();
  o.screenshotFile = "unused.png";
  o.at = 0.1;
  o.seconds = 1;
  platform.screenshotWorks = false;
  AppLoop loop(o, AppMode::Window);
  ASSERT_EQ(loop.Start(platform, "unused"), 0);
  while (loop.Step()) {
  }
  EXPECT_EQ(loop.Frames(), 6);  // stopped at the failed capture, not at the limit
  EXPECT_EQ(loop.Finish(), 2);
  EXPECT_NE(loop.Error().find("cannot write the screenshot"), std::string::npos);
}

TEST_F(AppLoopTest, TheWindowSummaryCountsDrawnFramesAndTheirTimes) {
  AppOptions o = Fixture();
  o.frames = 4;
  o.summary = true;
  AppLoop loop(o, AppMode::Window);
  ASSERT_EQ(loop.Start(platform, "unused"), 0);
  int frame = 0;
  platform.tick = 0.02;
  ::testing::internal::CaptureStdout();
  while (loop.Step())
    if (++frame == 2) platform.tick = 0.08;  // one slow frame
  EXPECT_EQ(loop.Finish(), 0);
  const nlohmann::json s = nlohmann::json::parse(::testing::internal::GetCapturedStdout());
  EXPECT_EQ(s["frames"], 4);
  EXPECT_EQ(s["framesDrawn"], 4);
  // Intervals between the four frame starts: 20, 20 and 80 ms.
  EXPECT_NEAR(s["meanFrameMs"].get<double>(), 40.0, 0.01);
  EXPECT_NEAR(s["worstFrameMs"].get<double>(), 80.0, 0.01);
}

// The coins the progress file on disk holds, -1 when there is none.
int SavedCoins(const std::filesystem::path& folder) {
  std::ifstream f(folder / "progress.json");
  if (!f) return -1;
  return nlohmann::json::parse(f).value("coin", -1);
}

TEST_F(AppLoopTest, ProgressIsSavedAtMostEveryQuarterSecondAndAlwaysAtANewSceneAndTheEnd) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("tf_save_pace_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  AppOptions o = Fixture();
  o.profile = folder.string();
  o.frames = 100;
  platform.tick = 0.1;  // a frame every 100 ms
  AppLoop loop(o, AppMode::Window);
  ASSERT_EQ(loop.Start(platform, "unused"), 0);
  ProgressStore& store = loop.GetEngine().Store();
  const auto frameWriting = [&](int coins) {
    store.Write("coin", coins);
    ASSERT_TRUE(loop.Step());
  };
  frameWriting(1);
  EXPECT_EQ(SavedCoins(folder), 1);  // the first change is saved at once
  frameWriting(2);
  frameWriting(3);
  EXPECT_EQ(SavedCoins(folder), 1);  // 100 and 200 ms later: too soon
  ASSERT_TRUE(loop.Step());  // 300 ms after the save: a frame that wrote nothing saves the change
  EXPECT_EQ(SavedCoins(folder), 3);
  store.Write("coin", 4);
  loop.GetEngine().GetWorld().RequestSceneLoad("Tiny");
  ASSERT_TRUE(loop.Step());
  EXPECT_EQ(SavedCoins(folder), 4);  // a new scene saves at once
  frameWriting(5);
  EXPECT_EQ(SavedCoins(folder), 4);
  EXPECT_EQ(loop.Finish(), 0);
  EXPECT_EQ(SavedCoins(folder), 5);  // and so does the end of the run
  fs::remove_all(folder);
}

// A save that fails (a full disk) is tried again at the saves' own pace, not every frame: each try
// formats and writes the whole file.
TEST_F(AppLoopTest, AFailedSaveIsRetriedAtTheSavesPaceNotEveryFrame) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("tf_save_retry_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "progress.json.tmp");  // where a save writes first: every save fails
  AppOptions o = Fixture();
  o.profile = folder.string();
  o.frames = 100;
  platform.tick = 0.1;
  AppLoop loop(o, AppMode::Window);
  ASSERT_EQ(loop.Start(platform, "unused"), 0);
  ProgressStore& store = loop.GetEngine().Store();
  {
    LogCapture log;
    store.Write("coin", 7);
    ASSERT_TRUE(loop.Step());  // the first try fails
    EXPECT_TRUE(store.IsDirty());
  }
  fs::remove_all(folder / "progress.json.tmp");  // room again
  ASSERT_TRUE(loop.Step());  // 100 ms after the failed try: too soon for another
  EXPECT_EQ(SavedCoins(folder), -1);
  ASSERT_TRUE(loop.Step());
  ASSERT_TRUE(loop.Step());  // 300 ms after it
  EXPECT_EQ(SavedCoins(folder), 7);
  EXPECT_EQ(loop.Finish(), 0);
  fs::remove_all(folder);
}

TEST_F(AppLoopTest, GoingAwayLiftsEveryFingerAndSavesAtOnce) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("tf_away_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  AppOptions o = Fixture();
  o.profile = folder.string();
  o.frames = 100;
  platform.tick = 0.01;  // frames far closer than the quarter second between saves
  AppLoop loop(o, AppMode::Window);
  ASSERT_EQ(loop.Start(platform, "unused"), 0);
  Input& input = loop.GetEngine().GetInput();
  ProgressStore& store = loop.GetEngine().Store();
  store.Write("coin", 1);
  ASSERT_TRUE(loop.Step());
  ASSERT_EQ(SavedCoins(folder), 1);
  input.FingerDown(0, 100, 200);
  input.PointerButton(true, 100, 200);
  ASSERT_TRUE(loop.Step());
  ASSERT_EQ(input.TouchCount(), 1);
  ASSERT_TRUE(input.PointerHeld());
  store.Write("coin", 2);
  ASSERT_TRUE(loop.Step());  // 10 ms after the last save: not saved yet
  ASSERT_EQ(SavedCoins(folder), 1);

  platform.away = true;
  ASSERT_TRUE(loop.Step());
  EXPECT_EQ(SavedCoins(folder), 2) << "going away saves what was unsaved";
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(loop.Step());
  platform.away = false;
  ASSERT_TRUE(loop.Step());  // the first frame back sees the finger cancelled, the pointer up
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_FALSE(input.PointerHeld());
  ASSERT_TRUE(loop.Step());
  EXPECT_EQ(input.TouchCount(), 0) << "no finger is still down after coming back";
  EXPECT_EQ(loop.Finish(), 0);
  fs::remove_all(folder);
}

TEST_F(AppLoopTest, OnlyAHeadlessRunWithNoLimitAndNoLevelsStopsAtTheHourAndSaysSo) {
  struct Case {
    std::optional<long> levels;
    std::optional<double> seconds;
    long frames;  // expected
    bool cut;
  };
  // Frames of a whole second keep the hour short.
  for (const Case c : {Case{{}, {}, 3600, true}, Case{{}, 5.0, 5, false}, Case{2L, {}, 4000, false}}) {
    AppOptions o = Fixture();
    o.fixedDt = 1;
    o.fixedDtGiven = true;
    o.levels = c.levels;
    o.seconds = c.seconds;
    o.summary = true;
    int started = 0;
    AppHooks hooks;
    // Plays that never end: only a limit stops the run (the test stops it at 4000 frames).
    struct NeverEnding : PlayObserver {
      void SceneStarted(Engine&) override {}
      bool AfterFrame(Engine&, Json&) override { return false; }
      bool Unfinished(Engine&, Json&) override { return false; }
    };
    hooks.makePlayObserver = [&](const AppOptions&) {
      ++started;
      return std::make_unique<NeverEnding>();
    };
    AppLoop loop(o, AppMode::Headless);
    ASSERT_EQ(loop.Start(platform, "unused", {}, hooks), 0);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    while (loop.Step() && loop.Frames() < 4000) {
    }
    EXPECT_EQ(loop.Finish(), 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const nlohmann::json s = nlohmann::json::parse(::testing::internal::GetCapturedStdout());
    EXPECT_EQ(loop.Frames(), c.frames);
    EXPECT_EQ(err.find("default limit of 3600 seconds") != std::string::npos, c.cut) << err;
    EXPECT_EQ(s.contains("cutByDefaultLimit"), c.cut) << s.dump();
    if (c.cut) {
      EXPECT_EQ(s["cutByDefaultLimit"], 3600);
    }
  }
}

// Content that fails during play: the game goes on in the scene it is in, says so at once and
// the run ends with status 1, as broken content at start-up does.
TEST_F(AppLoopTest, ContentThatFailsDuringPlayKeepsTheSceneAndEndsTheRunWithStatusOne) {
  namespace fs = std::filesystem;
  const fs::path assets = fs::temp_directory_path() / ("tf_content_fails_" + std::to_string(::getpid()));
  fs::remove_all(assets);
  fs::copy("tests/fixtures/app", assets, fs::copy_options::recursive);
  std::ofstream(assets / "scenes" / "Broken.json") << "{\"objects\": [\n  {\"name\": \"X\", \"colour\": 1}\n]}\n";
  std::ofstream(assets / "scenes" / "Owing.json")
      << R"({"objects": [{"name": "Camera", "components": [{"type": "Camera", "fields": {"isMain": true}}]},
                         {"name": "Off", "active": false, "children": [{"name": "Bad", "components": [{"type": "Nope"}]}]}]})";
  struct Case {
    const char* name;
    void (*during)(World&);
    const char* scene;  // where the run stays
    const char* said;
  };
  const Case cases[] = {
      {"a scene load that fails", [](World& w) { w.RequestSceneLoad("Broken"); }, "Tiny",
       "the scene \"Broken\" cannot be loaded (errors above); the game stays in \"Tiny\""},
      {"a part that cannot be built",
       [](World& w) {
         ASSERT_TRUE(w.LoadSceneNow("Owing"));
         for (SceneObject* r : w.Roots())
           if (r->Name() == "Off") r->SetActive(true);
       },
       "Owing", "a part of the scene \"Owing\" cannot be built (errors above); it stays empty"},
  };
  for (const Case& c : cases) {
    AppOptions o = Fixture();
    o.assets = assets.string();
    o.frames = 5;
    AppLoop loop(o, AppMode::Headless);
    ASSERT_EQ(loop.Start(platform, "unused"), 0);
    World& world = loop.GetEngine().GetWorld();
    ASSERT_TRUE(loop.Step());
    log.Clear();
    ::testing::internal::CaptureStderr();
    c.during(world);
    ASSERT_TRUE(loop.Step()) << c.name << ": the game goes on";
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(world.SceneName(), c.scene) << c.name;
    EXPECT_NE(said.find(c.said), std::string::npos) << c.name << ": " << said;
    EXPECT_NE(loop.Error().find(c.said), std::string::npos) << c.name << ": the page shows it too";
    while (loop.Step()) {
    }
    EXPECT_EQ(loop.Frames(), 5) << c.name;
    EXPECT_EQ(loop.Finish(), 1) << c.name;
    EXPECT_EQ(log.Errors().size(), 1u) << c.name << ": the content's own located line";
  }
  fs::remove_all(assets);
}

// Counts plays as a recorder would: each scene load starts one, the load it asks for ends it.
struct CountingPlays : PlayObserver {
  int* started;
  explicit CountingPlays(int* s) : started(s) {}
  void SceneStarted(Engine&) override { ++*started; }
  bool AfterFrame(Engine& engine, Json& ended) override {
    if (!engine.GetWorld().SceneLoadRequested()) return false;
    ended = Json{{"level", 1}};
    return true;
  }
  bool Unfinished(Engine&, Json&) override { return false; }
};

TEST_F(AppLoopTest, ARunOfLevelPlaysEndsWithoutLoadingTheSceneItsLastPlayAskedFor) {
  for (const long levels : {1L, 2L}) {
    AppOptions o = Fixture();
    o.levels = levels;
    o.frames = 50;
    int started = 0;
    AppHooks hooks;
    hooks.makePlayObserver = [&](const AppOptions&) { return std::make_unique<CountingPlays>(&started); };
    AppLoop loop(o, AppMode::Headless);
    ASSERT_EQ(loop.Start(platform, "unused", {}, hooks), 0);
    World& world = loop.GetEngine().GetWorld();
    EXPECT_EQ(started, 1);
    int steps = 0;
    bool more = true;
    while (more) {
      if (++steps % 3 == 0) world.RequestSceneLoad("Tiny");  // every third frame ends a play
      more = loop.Step();
    }
    EXPECT_EQ(loop.Frames(), 3 * levels) << levels;
    EXPECT_EQ(world.SceneLoadCount(), levels) << "the start's load and one per play before the last";
    EXPECT_EQ(started, levels);
    EXPECT_EQ(loop.Finish(), 0);
  }
}

}  // namespace
}  // namespace tf
