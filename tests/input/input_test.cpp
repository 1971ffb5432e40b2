// Input: touch phases across frames, movement deltas, the pointer and the mouse mapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/input/mouse_touch_mapper.h"

namespace tf {
namespace {

// Sends finger and pointer events to Input between frames and checks what the next frame shows.
// Events have no visible effect until the frame samples them, and a frame shows one phase per
// touch, so a tap that falls between two frames plays out over two. The phase test runs a table of
// such steps through Feed; the others call Input directly or go through MouseTouchMapper, which
// turns window coordinates into screen pixels.
constexpr float kDt = 1.0f / 60;

// A cancel carries no position: Feed passes on only the id, and the touch keeps its last place.
struct Event {
  char kind;  // d down, m move, u up, c cancel
  int id;
  float x, y;
};

struct Seen {
  int id;
  TouchPhase phase;
  Vec2 position, delta;
};

struct Step {
  std::vector<Event> events;  // arrive before the frame
  std::vector<Seen> touches;  // what the frame shows, by index
};

struct PhaseCase {
  const char* name;
  std::vector<Step> steps;
};

void Feed(Input& in, const Event& e) {
  switch (e.kind) {
    case 'd': in.FingerDown(e.id, e.x, e.y); break;
    case 'm': in.FingerMove(e.id, e.x, e.y); break;
    case 'u': in.FingerUp(e.id, e.x, e.y); break;
    case 'c': in.FingerCancel(e.id); break;
  }
}

// Uses the enum value as an index, so the name table must follow the order of TouchPhase from
// zero. Comparing names makes a failed check readable.
const char* PhaseName(TouchPhase p) { return EnumNames<TouchPhase>::names[static_cast<int>(p)]; }

TEST(Input, TouchPhasesAndDeltasAcrossFrames) {
  using P = TouchPhase;
  // Moves within one frame merge: from (15, 22), moves to (18, 22) and (19, 30) show as one delta
  // of (4, 8), and a move to the same spot is Stationary. Began shows the place of the press with
  // no delta; later movement waits a frame. An id lifted and pressed again between frames appears
  // twice, Ended first, then Began.
  const std::vector<PhaseCase> cases = {
      {"hold, move, lift",
       {{{{'d', 7, 10, 20}}, {{7, P::Began, {10, 20}, {0, 0}}}},
        {{}, {{7, P::Stationary, {10, 20}, {0, 0}}}},
        {{{'m', 7, 15, 22}}, {{7, P::Moved, {15, 22}, {5, 2}}}},
        {{{'m', 7, 18, 22}, {'m', 7, 19, 30}}, {{7, P::Moved, {19, 30}, {4, 8}}}},
        {{{'m', 7, 19, 30}}, {{7, P::Stationary, {19, 30}, {0, 0}}}},
        {{{'u', 7, 21, 30}}, {{7, P::Ended, {21, 30}, {2, 0}}}},
        {{}, {}}}},
      {"down and up between two frames",
       {{{{'d', 1, 10, 10}, {'m', 1, 14, 10}, {'u', 1, 20, 10}}, {{1, P::Began, {10, 10}, {0, 0}}}},
        {{}, {{1, P::Ended, {20, 10}, {10, 0}}}},
        {{}, {}}}},
      {"moved in the frame it went down",
       {{{{'d', 1, 10, 10}, {'m', 1, 30, 10}}, {{1, P::Began, {10, 10}, {0, 0}}}},
        {{}, {{1, P::Moved, {30, 10}, {20, 0}}}}}},
      {"cancelled",
       {{{{'d', 3, 5, 5}}, {{3, P::Began, {5, 5}, {0, 0}}}},
        {{{'c', 3, 0, 0}}, {{3, P::Canceled, {5, 5}, {0, 0}}}},
        {{}, {}}}},
      {"two fingers in one frame, first lifted",
       {{{{'d', 4, 100, 100}, {'d', 9, 300, 100}}, {{4, P::Began, {100, 100}, {0, 0}}, {9, P::Began, {300, 100}, {0, 0}}}},
        {{{'m', 9, 310, 90}}, {{4, P::Stationary, {100, 100}, {0, 0}}, {9, P::Moved, {310, 90}, {10, -10}}}},
        {{{'u', 4, 100, 100}}, {{4, P::Ended, {100, 100}, {0, 0}}, {9, P::Stationary, {310, 90}, {0, 0}}}},
        {{}, {{9, P::Stationary, {310, 90}, {0, 0}}}}}},
      {"finger id reused after lifting",
       {{{{'d', 2, 1, 1}}, {{2, P::Began, {1, 1}, {0, 0}}}},
        {{{'u', 2, 1, 1}, {'d', 2, 50, 50}}, {{2, P::Ended, {1, 1}, {0, 0}}, {2, P::Began, {50, 50}, {0, 0}}}},
        {{}, {{2, P::Stationary, {50, 50}, {0, 0}}}}}},
  };
  for (const PhaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Input& in = InstallInput(w).GetInput();
    EXPECT_EQ(w.GetServices().input, &in);
    for (std::size_t f = 0; f < c.steps.size(); ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      for (const Event& e : c.steps[f].events) Feed(in, e);
      w.Frame(kDt);
      const auto& want = c.steps[f].touches;
      // Has to be an ASSERT, since the loop below uses the same index into want, which could
      // otherwise run past its end.
      ASSERT_EQ(in.TouchCount(), static_cast<int>(want.size()));
      for (int i = 0; i < in.TouchCount(); ++i) {
        const Touch& t = in.GetTouch(i);
        EXPECT_EQ(t.fingerId, want[i].id) << "index " << i;
        EXPECT_STREQ(PhaseName(t.phase), PhaseName(want[i].phase)) << "index " << i;
        EXPECT_EQ(t.position, want[i].position) << "index " << i;
        EXPECT_EQ(t.deltaPosition, want[i].delta) << "index " << i;
      }
    }
  }
}

TEST(Input, PointerClickBetweenFramesShowsPressThenRelease) {
  World w;
  Input& in = InstallInput(w).GetInput();
  // The whole click happens before the first frame. The release is held back one frame, or a quick
  // click would never show as pressed.
  in.PointerButton(true, 5, 6);
  in.PointerMove(8, 6);
  in.PointerButton(false, 8, 6);
  w.Frame(kDt);
  EXPECT_TRUE(in.PointerPressed());
  EXPECT_TRUE(in.PointerHeld());
  EXPECT_FALSE(in.PointerReleased());
  w.Frame(kDt);
  EXPECT_FALSE(in.PointerPressed());
  EXPECT_FALSE(in.PointerHeld());
  EXPECT_TRUE(in.PointerReleased());
  EXPECT_EQ(in.PointerPosition(), Vec2(8, 6));
  w.Frame(kDt);
  EXPECT_FALSE(in.PointerReleased());
  EXPECT_EQ(in.PointerDelta(), Vec2(0));
}

TEST(Input, MouseMapsToPointerAndTouchZeroInScreenPixels) {
  World w;
  Input& in = InstallInput(w).GetInput();
  MouseTouchMapper mouse(in);
  // A 540x960 window backed by a 1080x1920 framebuffer: cursor units are half pixels, y flips.
  mouse.SetWindow({540, 960}, {1080, 1920});
  EXPECT_EQ(in.ScreenSize(), Vec2(1080, 1920));
  // The scale is 1080 / 540 = 2 and the screen's y runs upward, so cursor (x, y) becomes (2x, 1920
  // - 2y): (100, 200) gives (200, 1520).
  EXPECT_EQ(mouse.ToScreen(0, 0), Vec2(0, 1920));
  EXPECT_EQ(mouse.ToScreen(540, 960), Vec2(1080, 0));

  mouse.Move(50, 50);  // hovering: the pointer moves, no finger
  w.Frame(kDt);
  EXPECT_EQ(in.TouchCount(), 0);
  EXPECT_EQ(in.PointerPosition(), Vec2(100, 1820));
  EXPECT_FALSE(in.PointerHeld());

  mouse.Button(true, 100, 200);
  w.Frame(kDt);
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).fingerId, MouseTouchMapper::kMouseFingerId);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.GetTouch(0).position, Vec2(200, 1520));
  EXPECT_TRUE(in.PointerPressed());

  mouse.Move(110, 190);
  w.Frame(kDt);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  // The cursor went 10 right and 10 up, from y 200 to 190. Doubled and flipped, that is +20 on
  // both axes.
  EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(20, 20));
  EXPECT_EQ(in.PointerDelta(), Vec2(20, 20));
  EXPECT_TRUE(in.PointerHeld());

  mouse.Button(false, 110, 190);
  w.Frame(kDt);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(in.PointerReleased());
  w.Frame(kDt);
  EXPECT_EQ(in.TouchCount(), 0);

  // Losing focus mid-drag cancels the finger instead of leaving it stuck down.
  mouse.Button(true, 10, 10);
  w.Frame(kDt);
  mouse.FocusLost();
  w.Frame(kDt);
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(in.PointerReleased());
}

TEST(Input, TouchOnlyBackendDrivesPointerWithFirstFinger) {
  World w;
  Input& in = InstallInput(w).GetInput();
  in.SetPointerFollowsTouches(true);
  in.FingerDown(11, 40, 40);
  in.FingerDown(12, 90, 90);  // a second finger leaves the pointer alone
  w.Frame(kDt);
  EXPECT_TRUE(in.PointerPressed());
  EXPECT_EQ(in.PointerPosition(), Vec2(40, 40));
  in.FingerMove(12, 95, 95);
  // The second finger's move arrives first, so a pointer that followed whichever finger moved
  // first would end up at (95, 95).
  in.FingerMove(11, 45, 40);
  w.Frame(kDt);
  EXPECT_EQ(in.PointerPosition(), Vec2(45, 40));
  in.FingerUp(11, 45, 40);
  w.Frame(kDt);
  // Lifting the first finger releases the pointer even though finger 12 is still down.
  EXPECT_TRUE(in.PointerReleased());
}

TEST(Input, BadEventsAreLoggedAndIgnored) {
  LogCapture log;
  Input in;
  // Ids 0 to 9 fill all ten places, so the eleventh finger, id 10, is the one turned away.
  for (int id = 0; id < Input::kMaxFingers + 1; ++id) in.FingerDown(id, 1, 1);
  in.FingerMove(99, 1, 1);
  in.FingerUp(98, 1, 1);
  in.SetScreenSize(0, 100);
  // There is no World here to run frames, so the test samples by hand.
  in.Sample();
  EXPECT_EQ(in.TouchCount(), Input::kMaxFingers);
  EXPECT_TRUE(log.Contains("INPUT: more than 10 fingers down, finger 10 ignored"));
  EXPECT_TRUE(log.Contains("INPUT: move of finger 99"));
  EXPECT_TRUE(log.Contains("INPUT: release of finger 98"));
  EXPECT_TRUE(log.Contains("INPUT: screen size 0x100"));
  EXPECT_EQ(in.ScreenSize(), Vec2(1080, 1920));
  // Valid indexes end at 9. Asking for 10 still returns a touch, marked Canceled, and logs the
  // mistake.
  const Touch& none = in.GetTouch(in.TouchCount());
  EXPECT_EQ(none.phase, TouchPhase::Canceled);
  EXPECT_TRUE(log.Contains("INPUT: touch index 10 out of range"));
}

TEST(Input, SteadyFramesDoNotAllocate) {
  World w;
  Input& in = InstallInput(w).GetInput();
  // The warm-up has no events, so the first press falls inside the measured loop and must not
  // allocate either.
  for (int f = 0; f < 3; ++f) w.Frame(kDt);  // warm-up
  const std::size_t before = bench::AllocationCount();
  for (int f = 0; f < 120; ++f) {
    // Each finger gets three frames, down, move and up, before the next id takes over. Finger 0
    // has frames 0 to 2 and returns at frame 12, so ids are reused throughout.
    const int id = (f / 3) % 4;
    if (f % 3 == 0) in.FingerDown(id, 10.0f * f, 5);
    if (f % 3 == 1) in.FingerMove(id, 10.0f * f + 1, 6);
    if (f % 3 == 2) in.FingerUp(id, 1, 1);
    in.PointerButton(f % 2 == 0, 3, 4);
    w.Frame(kDt);
  }
  EXPECT_EQ(bench::AllocationCount() - before, 0u);
}

}  // namespace
}  // namespace tf
