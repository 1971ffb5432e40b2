// Play recordings: what the writer puts down is read back as it was, and played back through the
// input module every event reaches the frame it reached when recorded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/app/play_recording.h"
#include "platform/input/input.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

// Every event the input module hears, with the frame it came in before.
struct Heard : InputListener {
  long frame = 0;
  struct Event {
    long frame;
    int finger;  // -1: the pointer
    Action action;
    float x, y;
    bool operator==(const Event&) const = default;
  };
  std::vector<Event> events;
  void OnFinger(Action a, int id, float x, float y) override { events.push_back({frame, id, a, x, y}); }
  void OnPointer(Action a, float x, float y) override { events.push_back({frame, -1, a, x, y}); }
};

struct RecordingTest : ::testing::Test {
  fs::path path = fs::temp_directory_path() / ("tf_recording_" + std::to_string(::getpid()) + ".rec");
  ~RecordingTest() override { fs::remove(path); }
  std::string Text() const {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  PlayRecording Header(bool realClock) const {
    PlayRecording h;
    h.content = "0123456789abcdef";
    h.mode = "window";
    h.scene = "MainScene";
    h.seed = 987654321987654321ull;
    h.width = 540;
    h.height = 960;
    h.ads = {0.5f, 1.5f, 5, -1, 3};
    h.realClock = realClock;
    h.progress = {{"coin", 120}, {"level", 3}};
    return h;
  }
};

// Frames of uneven length with touches between them, as a played window makes them: the file
// reads back with the same header, frame times and touches, and a replay through the input module
// hands every touch over before the same frame as the play did.
TEST_F(RecordingTest, TouchesReachTheSameFramesWhenPlayedBack) {
  const float dts[] = {1.0f / 60, 0.0551f, 0.0149f, 0.021f, 0.3f, 1.0f / 60, 0.0167f};
  RecordingWriter writer;
  std::string error;
  ASSERT_TRUE(writer.Open(path.string(), Header(true), error)) << error;
  Input played;
  played.SetListener(&writer);
  struct Touch {
    long frame;
    void (*act)(Input&);
  };
  const Touch touches[] = {
      {1, [](Input& i) { i.FingerDown(0, 100.5f, 200.25f); }},
      {2, [](Input& i) { i.FingerMove(0, 101.125f, 210); }},
      {2, [](Input& i) { i.FingerMove(0, 102, 220.75f); }},
      {4, [](Input& i) { i.PointerMove(7, 8); }},
      {5, [](Input& i) { i.CancelAll(); }},  // away: the held finger is cancelled
      {7, [](Input& i) { i.PointerButton(true, 3, 4); }},
  };
  double time = 0;
  long frame = 0;
  for (const float dt : dts) {
    ++frame;
    for (const Touch& t : touches)
      if (t.frame == frame) t.act(played);
    if (frame == 3) writer.Resized(frame, 600, 1000);  // the window was made larger
    writer.BeforeFrame(frame, time + dt, dt);
    played.Sample();
    time += dt;
  }
  writer.End(frame, false);

  PlayRecording r;
  ASSERT_TRUE(ParsePlayRecording(Text(), "play.rec", r, error)) << error << "\n" << Text();
  EXPECT_EQ(r.content, "0123456789abcdef");
  EXPECT_EQ(r.mode, "window");
  EXPECT_EQ(r.seed, 987654321987654321ull);
  EXPECT_EQ(r.width, 540);
  EXPECT_EQ(r.height, 960);
  EXPECT_FLOAT_EQ(*r.ads.fill, 0.5f);
  EXPECT_FLOAT_EQ(*r.ads.close, -1.0f);
  EXPECT_EQ(r.progress, (ProgressMap{{"coin", 120}, {"level", 3}}));
  EXPECT_TRUE(r.realClock);
  ASSERT_EQ(r.frameSeconds.size(), std::size(dts));
  for (std::size_t i = 0; i < std::size(dts); ++i) EXPECT_EQ(r.frameSeconds[i], dts[i]) << "frame " << i + 1;
  EXPECT_EQ(r.FrameCount(), frame);
  {
    RecordingReplay sizes(r);
    int w = 540, h = 960;
    EXPECT_FALSE(sizes.SizeAt(2, w, h));
    EXPECT_TRUE(sizes.SizeAt(3, w, h));
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 1000);
    EXPECT_FALSE(sizes.SizeAt(4, w, h)) << "told once";
  }

  // The replay: the recorded frame times, the script player before each frame.
  Input replayed;
  Heard heardReplay;
  replayed.SetListener(&heardReplay);
  InputScriptPlayer player(r.script);
  RecordingReplay replay(r);
  time = 0;
  for (long f = 1; f <= r.FrameCount(); ++f) {
    heardReplay.frame = f;
    const float dt = replay.FrameSeconds(f, 1.0f / 60);
    player.DeliverUntil(time + dt, replayed);
    replayed.Sample();
    time += dt;
  }
  // The play as it was handed over, frame by frame.
  Input again;
  Heard heardAgain;
  again.SetListener(&heardAgain);
  for (const Touch& t : touches) {
    heardAgain.frame = t.frame;
    t.act(again);
  }
  EXPECT_EQ(heardReplay.events, heardAgain.events);
  EXPECT_EQ(heardReplay.events.size(), 6u);  // down, two moves, the pointer move, the cancel, the press
}

// A run stopped without its end line (a crash) still replays as far as it got; a run on the fixed
// step needs no frame times.
TEST_F(RecordingTest, CutShortAndFixedStepRecordingsKnowTheirLength) {
  std::string error;
  {
    RecordingWriter writer;
    ASSERT_TRUE(writer.Open(path.string(), Header(true), error));
    for (long f = 1; f <= 45; ++f) writer.BeforeFrame(f, f / 60.0, 1.0f / 60);
  }  // closed without End: the times written so far are there
  PlayRecording r;
  ASSERT_TRUE(ParsePlayRecording(Text(), "cut.rec", r, error)) << error;
  EXPECT_EQ(r.frames, -1);
  EXPECT_EQ(r.FrameCount(), 45);

  PlayRecording fixed = Header(false);
  fixed.fixedDt = 0.02f;
  {
    RecordingWriter writer;
    ASSERT_TRUE(writer.Open(path.string(), fixed, error));
    writer.BeforeFrame(1, 0.02, 0.02f);
    writer.End(300, true);
  }
  ASSERT_TRUE(ParsePlayRecording(Text(), "fixed.rec", r, error)) << error;
  EXPECT_FALSE(r.realClock);
  EXPECT_FLOAT_EQ(r.fixedDt, 0.02f);
  EXPECT_TRUE(r.frameSeconds.empty());
  EXPECT_EQ(r.FrameCount(), 300);
  EXPECT_TRUE(r.endHeld);
  EXPECT_FLOAT_EQ(RecordingReplay(r).FrameSeconds(7, 1.0f / 60), 0.02f);
}

// Damage named by line: what the replay would otherwise get wrong without a word.
TEST(PlayRecordingParse, DamagedLinesAreNamed) {
  const std::string head = "#@ recording 1\n#@ seed 4\n";
  const struct {
    std::string text;
    const char* where;
    const char* what;
  } cases[] = {
      {"#@ seed 4\n", "r.rec:1:", "not a play recording"},
      {"# a script\n0.1 finger 0 down 1 1\n", "r.rec:0:", "not a play recording"},
      {"#@ recording 2\n", "r.rec:1:", "format 2"},
      {"#@ recording 1\n", "r.rec:1:", "no seed"},
      {head + "#@ dt 1 0.016 0.016\n#@ dt 4 0.016\n", "r.rec:4:", "a line is missing"},
      {head + "#@ dt 1 0.016 -0.5\n", "r.rec:3:", "frame time"},
      {head + "#@ check 60 12345\n", "r.rec:3:", "damaged \"#@ check\""},
      {head + "#@ check 60 0123456789abcdef\n#@ check 30 0123456789abcdef\n", "r.rec:4:", "out of order"},
      {head + "#@ progress {\"coin\": 1.5}\n", "r.rec:3:", "\"coin\" is not a whole number"},
      {head + "#@ progress {\"coin\": \n", "r.rec:3:", "damaged \"#@ progress\""},
      {head + "#@ screen 540by960\n", "r.rec:3:", "damaged \"#@ screen\""},
      {head + "#@ size 5 0x960\n", "r.rec:3:", "damaged \"#@ size\""},
      {head + "#@ size 5 540x0\n", "r.rec:3:", "damaged \"#@ size\""},
      {head + "#@ ads fill=2,delay=1,length=5,close=-1,pace=3\n", "r.rec:3:", "damaged \"#@ ads\""},
      {head + "#@ clock sometimes\n", "r.rec:3:", "damaged \"#@ clock\""},
      {head + "#@ clock real\n#@ dt 1 0.016\n#@ end 5\n", "r.rec:", "times for 1 frames"},
      {head + "#@ end 10 later\n", "r.rec:3:", "damaged \"#@ end\""},
      {head + "0.5 finger 0 sideways 1 1\n", "r.rec:3:", "unknown action"},
  };
  for (const auto& c : cases) {
    PlayRecording r;
    std::string error;
    EXPECT_FALSE(ParsePlayRecording(c.text, "r.rec", r, error)) << c.text;
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.text << " -> " << error;
    EXPECT_NE(error.find(c.what), std::string::npos) << c.text << " -> " << error;
  }
}

}  // namespace
}  // namespace tf
