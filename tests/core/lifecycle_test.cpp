// Step order: loading, creation in execution order, first frames, clones, enabling.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/core/log.h"
#include "tests/core/core_test_types.h"
#include "tests/support/world_fixture.h"

namespace tf {
namespace {

using test::Journal;
using test::Recorder;
struct Lifecycle : test::WorldFixture {};
TF_AT_EVERY_FRAME_TIME(Lifecycle);

TEST_P(Lifecycle, LoadRunsEveryCreationStepInExecutionOrderBeforeAnyFirstFrame) {
  Journal().clear();
  w.BeginLoad();
  w.AddComponent<test::LateRecorder>(*w.CreateObject("chest"));
  w.AddComponent<Recorder>(*w.CreateObject("a"));
  w.AddComponent<test::EarlyRecorder>(*w.CreateObject("level"));
  w.AddComponent<Recorder>(*w.CreateObject("b"));
  EXPECT_TRUE(Journal().empty());  // nothing runs while the scene is still being built
  w.EndLoad();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"level.create", "level.enable", "a.create", "a.enable", "b.create",
                                                 "b.enable", "chest.create", "chest.enable"}));
  Journal().clear();
  w.Frame(kDt);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"level.first", "a.first", "b.first", "chest.first"}));
}

TEST_P(Lifecycle, InactiveObjectsAreCreatedOnFirstActivationAndStartTheFrameAfter) {
  Journal().clear();
  w.BeginLoad();
  SceneObject* o = w.CreateObject("late");
  o->SetActive(false);
  auto* r = w.AddComponent<Recorder>(*o);
  w.EndLoad();
  for (int i = 0; i < 3; ++i) w.Frame(kDt);
  EXPECT_TRUE(Journal().empty());
  o->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"late.create", "late.enable"}));
  EXPECT_EQ(r->frames, 0);
  w.Frame(kDt);
  EXPECT_EQ(Journal().back(), "late.first");
  EXPECT_EQ(r->frames, 1);
}

TEST_P(Lifecycle, DisabledComponentsGetNoStepsAndStartWhenEnabled) {
  Journal().clear();
  SceneObject* o = w.CreateObject("o");
  w.BeginLoad();
  auto* r = w.AddComponent<Recorder>(*o);
  r->SetEnabled(false);
  w.EndLoad();
  w.Frame(kDt);
  w.Frame(kDt);
  EXPECT_EQ(r->frames, 0);
  EXPECT_EQ(r->physics, 0);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"o.create"}));
  r->SetEnabled(true);
  w.Frame(kDt);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"o.create", "o.enable", "o.first"}));
  EXPECT_EQ(r->frames, 1);
}

TEST_P(Lifecycle, CloneCreatesInsideTheCallAndStartsNextFrame) {
  SceneObject* tmpl = w.MakeTemplate("bullet");
  w.AddComponent<Recorder>(*tmpl);
  Journal().clear();
  w.Frame(kDt);
  EXPECT_TRUE(Journal().empty());  // templates are never updated
  SceneObject* c = w.Clone(*tmpl);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"bullet.create", "bullet.enable"}));
  auto* r = c->GetComponent<Recorder>();
  EXPECT_EQ(r->frames, 0);
  w.Frame(kDt);
  EXPECT_EQ(Journal().back(), "bullet.first");
  EXPECT_EQ(r->frames, 1);
}

TEST_P(Lifecycle, ClonesOfMixedExecutionOrderCreateAndStartInThatOrder) {
  SceneObject* tmpl = w.MakeTemplate("root");
  w.AddComponent<test::LateRecorder>(*w.CreateObject("chest", tmpl));
  w.AddComponent<Recorder>(*tmpl);
  w.AddComponent<test::EarlyRecorder>(*w.CreateObject("level", tmpl));
  SceneObject* mid = w.CreateObject("mid", tmpl);
  w.AddComponent<test::LateRecorder>(*mid);
  w.AddComponent<test::EarlyRecorder>(*w.CreateObject("deep", mid));
  Journal().clear();
  w.Clone(*tmpl);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"level.create", "level.enable", "deep.create", "deep.enable",
                                                 "root.create", "root.enable", "chest.create", "chest.enable",
                                                 "mid.create", "mid.enable"}));
  Journal().clear();
  w.Frame(kDt);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"level.first", "deep.first", "root.first", "chest.first", "mid.first"}));
}

// A component that clones during its own frame step: the clone must wait for the next frame.
struct Spawner : Component {
  TF_COMPONENT(Spawner, Component)
 public:
  Ref<SceneObject> tmpl;
  Ref<SceneObject> spawned;
  void OnFrame() override {
    if (!spawned) spawned = GetWorld().Clone(*tmpl.Get());
  }
};

TEST_P(Lifecycle, CloneMadeDuringAFrameRunsNoStepThatFrame) {
  SceneObject* tmpl = w.MakeTemplate("t");
  w.AddComponent<Recorder>(*tmpl);
  auto* s = w.AddComponent<Spawner>(*w.CreateObject("spawner"));
  s->tmpl = tmpl;
  w.Frame(kDt);
  ASSERT_TRUE(s->spawned);
  auto* r = s->spawned->GetComponent<Recorder>();
  EXPECT_EQ(r->frames, 0);
  EXPECT_EQ(r->physics, 0);
  w.Frame(kDt);
  EXPECT_EQ(r->frames, 1);
}

TEST_P(Lifecycle, DestroyRunsDisableThenDestroyAndRemovalWaitsForFrameEnd) {
  SceneObject* o = w.CreateObject("o");
  auto* r = w.AddComponent<Recorder>(*o);
  w.Frame(kDt);
  Journal().clear();
  w.Destroy(o);
  EXPECT_EQ(r->frames, 1);
  w.Frame(kDt);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"o.disable", "o.destroy"}));
}

TEST_P(Lifecycle, PhysicsStepsFollowAccumulatedTimeAndLongFramesAreCapped) {
  auto* r = w.AddComponent<Recorder>(*w.CreateObject("o"));
  w.Frame(kDt);  // first frame: start
  const int before = r->physics;
  for (int i = 0; i < 60; ++i) w.Frame(kDt);
  // 0.02 s steps: 50 in a second of 1/60 s frames, one per frame of 0.02 s.
  EXPECT_EQ(r->physics - before, kDt == 0.02f ? 60 : 50);
  const int beforeLong = r->physics;
  w.Frame(5.0f);  // cut to 1/3 s
  EXPECT_NEAR(r->physics - beforeLong, 16, 1);
  EXPECT_NEAR(w.GetTime().frameDeltaTime, 1.0f / 3, 1e-6);
}

TEST(Random, RangesHonourTheirBounds) {
  Random r(7);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 10000; ++i) {
    const int v = r.Range(7, 19);
    ASSERT_GE(v, 7);
    ASSERT_LT(v, 19);  // the upper bound is excluded
    sawLow |= v == 7;
    sawHigh |= v == 18;
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(r.Range(5, 5), 5);
  for (int i = 0; i < 1000; ++i) {
    const float f = r.Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  Random a(42), b(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.NextU32(), b.NextU32());
}

}  // namespace
}  // namespace tf

namespace tf {
namespace {

// A system that installs another one the first time it runs (modules install themselves on first use).
struct CountingSystem : WorldSystem {
  int runs = 0;
  WorldSystem* toInstall = nullptr;
  void Run(World& w, Phase) override {
    ++runs;
    if (toInstall) {
      w.AddSystem(Phase::Render, toInstall, -1);  // lands before this one in the order
      toInstall = nullptr;
    }
  }
};

TEST(Systems, OneInstalledWhileSystemsRunJoinsAfterThatPhaseAndNeverRunsTwice) {
  World w;
  CountingSystem first, second;
  first.toInstall = &second;
  w.AddSystem(Phase::Render, &first);
  w.Frame(1.0f / 60);
  EXPECT_EQ(first.runs, 1);
  EXPECT_EQ(second.runs, 0);
  w.Frame(1.0f / 60);
  EXPECT_EQ(first.runs, 2);
  EXPECT_EQ(second.runs, 1);
}

}  // namespace
}  // namespace tf

namespace tf {
namespace {

// The suite's listener: an error line no LogCapture took fails the running test.
TEST(TestListener, AnUncapturedErrorFailsTheTestAndACapturedOneDoesNot) {
  EXPECT_NONFATAL_FAILURE(LogError("core", "planted"), "core: planted");
  LogCapture capture;
  LogError("core", "expected");
  Log("an info line is never a failure");
  EXPECT_EQ(capture.Errors(), (std::vector<std::string>{"core: expected"}));
}

// Uncaptured, the game's debug lines are info on standard output (the browser console's log) and
// errors go to standard error (its error list).
TEST(Log, InfoGoesToStandardOutputAndErrorsToStandardError) {
  SetLogObserver(nullptr);  // this test writes its error line on purpose
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  Log("burasi bittii.");
  LogError("core", "a planted error");
  const std::string out = ::testing::internal::GetCapturedStdout(), err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "burasi bittii.\n");
  EXPECT_EQ(err, "core: a planted error\n");
}

}  // namespace
}  // namespace tf

namespace tf {
namespace {

// Does one misuse from inside its frame step, where the engine's traversal is under way.
struct Misuser : Component {
  TF_COMPONENT(Misuser, Component)
 public:
  std::function<void(World&)> misuse;
  void OnFrame() override {
    if (misuse) std::exchange(misuse, nullptr)(GetWorld());
  }
};

// Misuse in a release build: one line naming the call and the right way, then the change is
// deferred to where it is safe, or refused.
TEST(Guards, MisuseDuringAFrameIsNamedAndDeferredOrRefused) {
  struct Case {
    const char* name;
    std::function<void(World&, SceneObject& target)> misuse;
    const char* line;
    bool targetAliveAfterTheFrame;
    const char* sceneAfter;
  };
  const Case cases[] = {
      {"destroy now", [](World& w, SceneObject& t) { w.DestroyNow(&t); },
       "core: DestroyNow during a frame at Squad 0/Stickman; use World::Destroy", false, "Start"},
      {"unload", [](World& w, SceneObject&) { w.UnloadScene(); },
       "core: UnloadScene during a frame; use World::RequestSceneLoad", true, "Start"},
      {"load now", [](World& w, SceneObject&) { EXPECT_FALSE(w.LoadSceneNow("Next")); },
       "core: LoadSceneNow(\"Next\") during a frame; use World::RequestSceneLoad", false, "Next"},
      {"cycle", [](World&, SceneObject& t) { t.Parent()->transform.SetParent(&t.transform); },
       "core: SetParent of Squad 0 under its own descendant Squad 0/Stickman; detach the descendant first", true,
       "Start"},
      {"end load", [](World& w, SceneObject&) { w.EndLoad(); },
       "core: EndLoad without a BeginLoad; pair every EndLoad with World::BeginLoad", true, "Start"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.SetSceneLoader([](World& world, const std::string& name) {
      SceneObject* squad = world.CreateObject("Squad 0");
      world.CreateObject("Stickman", squad);
      world.AddComponent<Misuser>(*world.CreateObject("misuser"));
      return !name.empty();
    });
    ASSERT_TRUE(w.LoadSceneNow("Start"));
    SceneObject* target = w.Roots()[0]->Child(0);
    Ref<SceneObject> alive(target);
    Misuser* m = w.Roots()[1]->GetComponent<Misuser>();
    bool aliveInTheFrame = false;
    m->misuse = [&](World& world) {
      c.misuse(world, *target);
      aliveInTheFrame = static_cast<bool>(alive);  // nothing the traversal stands on goes mid-frame
    };
    LogCapture log;
    w.Frame(1.0f / 60);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{c.line}));
    EXPECT_TRUE(aliveInTheFrame);
    EXPECT_EQ(static_cast<bool>(alive), c.targetAliveAfterTheFrame);
    EXPECT_EQ(w.SceneName(), c.sceneAfter);
    if (alive) {
      EXPECT_EQ(alive->Parent()->Name(), "Squad 0");
    }
  }
}

}  // namespace
}  // namespace tf
