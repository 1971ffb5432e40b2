// Routines: waits, order within the frame, stopping with their object, nesting.
#include <gtest/gtest.h>

#include "tests/core/core_test_types.h"
#include "tests/support/world_fixture.h"

namespace tf {
namespace {

// Runs routines on a Runner component and checks in which frame and order their steps happen. A
// routine runs inside StartRoutine up to its first wait and is then resumed by World frames.
// Runner logs its steps with the frame number, so one list of strings fixes both order and timing;
// frame 0 means before the first w.Frame. World's Routines() shows which ones are still alive
// after they finish, are stopped, or lose their object or scene.
struct Runner : Component {
  TF_COMPONENT(Runner, Component)
 public:
  std::vector<std::string> log;
  std::uint64_t Frame() const { return GetWorld().GetTime().frameCount; }
  void Mark(const std::string& s) { log.push_back(s + "@" + std::to_string(Frame())); }

  Routine Seconds(double s) {
    Mark("begin");
    co_await WaitSeconds(s);
    Mark("end");
  }
  Routine EveryFrame(int n) {
    for (int i = 0; i < n; ++i) {
      Mark("tick");
      co_await WaitFrame();
    }
  }
  Routine Inner() {
    Mark("inner");
    co_await WaitFrame();
    Mark("inner-done");
  }
  Routine Outer() {
    Mark("outer");
    // Awaiting runs Inner as part of this routine. Its first step falls in the same frame, and
    // Outer goes on in the very frame Inner ends, with no extra frame between.
    co_await Inner();
    Mark("outer-done");
  }
  Routine EndOfFrame() {
    co_await WaitEndOfFrame();
    Mark("eof");
  }
  Routine Forever() {
    while (true) {
      ++ticks;
      co_await WaitFrame();
    }
  }
  Routine SwitchSelfOff() {
    co_await WaitFrame();
    Owner().SetActive(false);
    Mark("after-off");  // runs to the next wait, then ends
    co_await WaitFrame();
    Mark("never");
  }
  Routine Launcher() {
    // Started but not awaited, so it lives on its own and does not hold up the Launcher. Its first
    // step is logged before StartRoutine returns.
    StartRoutine(Seconds(0));
    co_await WaitFrame();
  }
  int ticks = 0;
};

// Members are built in order after the base, so w exists before o, and o before r. Reordering o
// and r would attach the component through an unset pointer.
struct RoutineFixture : test::WorldFixture {
  SceneObject* o = w.CreateObject("o");
  Runner* r = w.AddComponent<Runner>(*o);
};
TF_AT_EVERY_FRAME_TIME(RoutineFixture);

TEST_P(RoutineFixture, RunsAtOnceToTheFirstWait) {
  r->StartRoutine(r->Seconds(1));
  EXPECT_EQ(r->log, (std::vector<std::string>{"begin@0"}));
}

TEST_P(RoutineFixture, SecondsResumeInTheFirstFrameThatMuchTimeHasPassed) {
  struct Case {
    double seconds;
    std::uint64_t at60Hz, at20ms;  // the frame that resumes it at each frame time
  };
  // A wait ends in the first frame whose total time reaches it. For 0.04 s at 1/60 s, two frames
  // give 0.033 and three give 0.05, so frame 3; at 20 ms it is frame 2. A wait of zero still lasts
  // until frame 1.
  const Case cases[] = {{0.5, 30, 25}, {1.0, 60, 50}, {0.0, 1, 1}, {0.01, 1, 1}, {0.02, 2, 1}, {0.04, 3, 2}, {0.1, 6, 5}};
  for (const Case& c : cases) {
    // An exact float comparison: it picks the 20 ms column only when the parameter is the same
    // value as 0.02f, and any other frame time uses the 60 Hz column.
    const std::uint64_t frame = kDt == 0.02f ? c.at20ms : c.at60Hz;
    // A new World per case restarts the frame count at 0, which the expected absolute frame
    // numbers rely on.
    World world;
    auto* run = world.AddComponent<Runner>(*world.CreateObject("o"));
    run->StartRoutine(run->Seconds(c.seconds));
    for (int i = 0; i < 100; ++i) world.Frame(kDt);
    ASSERT_EQ(run->log.size(), 2u);
    EXPECT_EQ(run->log[1], "end@" + std::to_string(frame)) << c.seconds << " s";
  }
}

TEST_P(RoutineFixture, WaitFrameResumesOncePerFrame) {
  r->StartRoutine(r->EveryFrame(3));
  w.Frame(kDt);
  w.Frame(kDt);
  // This third frame resumes past the last wait, the loop ends, and no fourth tick is logged.
  w.Frame(kDt);
  EXPECT_EQ(r->log, (std::vector<std::string>{"tick@0", "tick@1", "tick@2"}));
}

TEST_P(RoutineFixture, AwaitingARoutineRunsItToItsEnd) {
  r->StartRoutine(r->Outer());
  w.Frame(kDt);
  EXPECT_EQ(r->log, (std::vector<std::string>{"outer@0", "inner@0", "inner-done@1", "outer-done@1"}));
  EXPECT_EQ(w.Routines().LiveCount(), 0u);
}

TEST_P(RoutineFixture, DeactivationAndDestructionStopEveryRoutineOfTheObject) {
  r->StartRoutine(r->Forever());
  r->StartRoutine(r->Seconds(5));
  EXPECT_EQ(w.Routines().LiveCount(), 2u);
  w.Frame(kDt);
  o->SetActive(false);
  // Deactivation stops the routines at once, without waiting for a frame, unlike the Destroy
  // below, which takes effect during w.Frame.
  EXPECT_EQ(w.Routines().LiveCount(), 0u);
  const int ticks = r->ticks;
  o->SetActive(true);  // stopped routines do not come back
  w.Frame(kDt);
  EXPECT_EQ(r->ticks, ticks);
  r->StartRoutine(r->Forever());
  w.Destroy(o);
  w.Frame(kDt);
  EXPECT_EQ(w.Routines().LiveCount(), 0u);
}

TEST_P(RoutineFixture, ARoutineThatSwitchesItsObjectOffEndsAtItsNextWait) {
  r->StartRoutine(r->SwitchSelfOff());
  w.Frame(kDt);
  // A second frame gives the routine a chance to resume from its last wait; if it did, "never@2"
  // would be in the log.
  w.Frame(kDt);
  EXPECT_EQ(r->log, (std::vector<std::string>{"after-off@1"}));
  EXPECT_EQ(w.Routines().LiveCount(), 0u);
}

TEST_P(RoutineFixture, StartedFromAnotherRoutineAndEndOfFrame) {
  r->StartRoutine(r->Launcher());
  r->StartRoutine(r->EndOfFrame());
  EXPECT_EQ(r->log, (std::vector<std::string>{"begin@0"}));
  w.Frame(kDt);
  EXPECT_EQ(r->log, (std::vector<std::string>{"begin@0", "end@1", "eof@1"}));
}

TEST_P(RoutineFixture, InactiveObjectsRunNoRoutines) {
  o->SetActive(false);
  // On an inactive object the body does not run even to its first wait, so ticks stays 0 and the
  // returned handle is already dead.
  EXPECT_FALSE(w.Routines().Alive(r->StartRoutine(r->Forever())));
  EXPECT_EQ(r->ticks, 0);
}

TEST_P(RoutineFixture, StopByHandle) {
  RoutineHandle h = r->StartRoutine(r->Forever());
  EXPECT_TRUE(w.Routines().Alive(h));
  r->StopRoutine(h);
  EXPECT_FALSE(w.Routines().Alive(h));
  w.Frame(kDt);
  // The single tick comes from the start itself, before the stop.
  EXPECT_EQ(r->ticks, 1);
}

// Scene switching ends the old scene's objects and routines and keeps the survivors.
TEST_P(RoutineFixture, SceneLoadRequestedDuringAFrameHappensAtItsEndAndKeepsSurvivors) {
  int loads = 0;
  w.SetSceneLoader([&](World& world, const std::string& name) {
    ++loads;
    world.CreateObject(name + "-root");
    return true;
  });
  ASSERT_TRUE(w.LoadSceneNow("MainScene"));
  SceneObject* keeper = w.CreateObject("ads");
  w.KeepAcrossScenes(keeper);
  auto* run = w.AddComponent<Runner>(*w.Roots()[0]);
  run->StartRoutine(run->Forever());
  Ref<SceneObject> old(w.Roots()[0]);
  // Only records the request: the old root is still there on the next line, and the loader runs a
  // second time inside w.Frame.
  w.RequestSceneLoad("Shop");
  EXPECT_TRUE(old);
  w.Frame(kDt);
  EXPECT_FALSE(old);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(w.SceneName(), "Shop");
  EXPECT_EQ(w.Routines().LiveCount(), 0u);
  ASSERT_EQ(w.Roots().size(), 2u);
  // The survivor keeps its place in the root list, and the new scene's root comes after it.
  EXPECT_EQ(w.Roots()[0], keeper);
  EXPECT_EQ(w.Roots()[1]->Name(), "Shop-root");
}

}  // namespace
}  // namespace tf
