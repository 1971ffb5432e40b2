// Animator state machines: triggers, any-state and exit-time transitions, hooks, content errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/anim/trigger_names.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "tests/support/null_field_reader.h"

namespace tf {
namespace {

// An eighth of a second per frame: eight frames make one second, and a 0.5 s state is over in
// four. The frame counts and expected times below are worked out from this value, so a change here
// changes them all.
constexpr float kDt = 0.125f;  // exact in binary, so exit times land on known frames

AnimatorState S(const char* name, float length, bool loop, float speed = 1) { return {name, length, loop, speed}; }

// An exit time of -1 stands for "none", because 0 is a real exit time: it leaves the state at its
// first update. With an empty trigger and the -1 default the transition has no condition at all,
// and Rebuild drops it with a report.
AnimatorTransition T(const char* from, const char* to, const char* trigger, float exitTime = -1) {
  AnimatorTransition t;
  t.from = from;
  t.to = to;
  t.trigger = trigger;
  t.exitTime = exitTime;
  return t;
}

// The source name stays empty because fromAnyState takes its place. The exit time keeps its
// default of -1, so the trigger alone decides when the transition is taken.
AnimatorTransition Any(const char* to, const char* trigger, bool toSelf = false) {
  AnimatorTransition t = T("", to, trigger);
  t.fromAnyState = true;
  t.canTransitionToSelf = toSelf;
  return t;
}

// An enemy-like controller: idle and run loop, the hit reaction plays once and returns to the run.
void FillEnemy(Animator& a) {
  // The order matters outside this function: the hook test further down reaches "getHit" as
  // states[2].
  a.states = {S("idle", 1, true), S("run", 0.5f, true), S("getHit", 0.5f, false), S("death", 1, false)};
  // "getHit" returns to "run" without a trigger: at 0.125 / 0.5 = 0.25 per frame it reaches exit
  // time 1 four frames after it was entered. "death" has no way out of its own, though the
  // any-state "getHit" still applies to it.
  a.transitions = {Any("death", "death"), Any("getHit", "getHit"), T("idle", "run", "running"),
                   T("getHit", "run", "", 1.0f), T("run", "idle", "idle")};
  a.defaultState = "idle";
  // The three fields are plain data. Rebuild turns them into the controller that runs and starts
  // it over, so it has to come after they are filled.
  a.Rebuild();
}

// Gives each test a fresh world with the animator system installed. Tests put triggers on an
// animator and then step the world; state changes and hook calls happen inside those steps, so an
// expectation about a new state needs at least one frame before it.
class AnimatorTest : public ::testing::Test {
 protected:
  // The world is declared last but is fully constructed before this body runs, so it can be handed
  // over here.
  AnimatorTest() { InstallAnimators(world); }
  // Adds the component while its controller is still empty and fills it afterwards. That logs
  // nothing, which the tests comparing exact log lines depend on. The object belongs to the world,
  // and the reference is good while that object lives.
  Animator& Make(const char* name = "enemy") {
    SceneObject* o = world.CreateObject(name);
    auto* a = world.AddComponent<Animator>(*o);
    FillEnemy(*a);
    return *a;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
  }
  World world;
};

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionConsumesIt) {
  Animator& a = Make();
  // "idle" is only used by run → idle: set while idling, it waits.
  a.SetTrigger("idle");
  Frames(3);
  EXPECT_TRUE(a.IsInState("idle"));
  EXPECT_TRUE(a.IsTriggerSet("idle"));

  a.SetTrigger("running");
  // Both triggers are set in this frame, yet an update takes a single transition: idle → run uses
  // "running", and run → idle has to wait for the next frame.
  Frames(1);
  EXPECT_TRUE(a.IsInState("run"));
  EXPECT_FALSE(a.IsTriggerSet("running"));
  EXPECT_TRUE(a.IsTriggerSet("idle"));

  Frames(1);  // the waiting trigger is consumed now, once
  EXPECT_TRUE(a.IsInState("idle"));
  EXPECT_FALSE(a.IsTriggerSet("idle"));
}

// A trigger is a flag and not a counter. If the two calls were counted, the second "running" would
// take the animator out of "idle" again during the last three frames.
TEST_F(AnimatorTest, TriggerSetTwiceBeforeAnUpdateIsConsumedOnce) {
  Animator& a = Make();
  a.SetTrigger("running");
  a.SetTrigger("running");
  Frames(1);
  ASSERT_TRUE(a.IsInState("run"));
  a.SetTrigger("idle");
  Frames(1);
  ASSERT_TRUE(a.IsInState("idle"));
  Frames(3);  // no second "running" left over
  EXPECT_TRUE(a.IsInState("idle"));
}

TEST_F(AnimatorTest, ResetTriggerCancelsAWaitingTrigger) {
  Animator& a = Make();
  a.SetTrigger("running");
  a.ResetTrigger("running");
  Frames(2);
  EXPECT_TRUE(a.IsInState("idle"));
  EXPECT_FALSE(a.IsTriggerSet("running"));
}

// Sets a trigger from inside the world's per-frame step. OnFrame uses the target without a null
// check, so it must be assigned before the first frame runs.
struct Firer : Component {
  TF_COMPONENT(Firer, Component)
  Animator* target = nullptr;
  void OnFrame() override { target->SetTrigger("running"); }
};

// Fixes the order within a frame: components' OnFrame first, animators after. Were it the other
// way round, the animator would still be in "idle" here and gameplay triggers would take effect
// one frame late.
TEST_F(AnimatorTest, TriggerSetDuringTheFrameStepsIsTakenInTheSameFrame) {
  Animator& a = Make();
  auto* f = world.AddComponent<Firer>(a.Owner());
  f->target = &a;
  Frames(1);  // the per-frame step's first-frame start happens in this frame too
  EXPECT_TRUE(a.IsInState("run"));
}

TEST_F(AnimatorTest, AnyStateTransitionLeavesEveryState) {
  struct Case {
    const char* reach;  // triggers that bring the animator to the starting state
    const char* start;
  };
  // One frame is enough to reach each starting state: "idle" is the default, "running" leads out
  // of it, and "getHit" applies from any state. An empty string means no trigger is to be set.
  const Case cases[] = {{"", "idle"}, {"running", "run"}, {"getHit", "getHit"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    Animator& a = Make();
    if (*c.reach) a.SetTrigger(c.reach);
    Frames(1);
    ASSERT_TRUE(a.IsInState(c.start));
    a.SetTrigger("death");
    Frames(1);
    EXPECT_TRUE(a.IsInState("death"));
    EXPECT_EQ(a.CurrentStateId(), a.StateId("death"));
  }
}

// Both triggers have a matching transition out of "idle", so this is a real contest. Only the
// trigger of the transition taken is cleared; "running" stays set.
TEST_F(AnimatorTest, AnyStateTransitionsComeBeforeTheStatesOwnAndLeaveOtherTriggersSet) {
  Animator& a = Make();
  a.SetTrigger("running");
  a.SetTrigger("death");
  Frames(1);
  EXPECT_TRUE(a.IsInState("death"));
  EXPECT_TRUE(a.IsTriggerSet("running"));  // not consumed: its transition was not taken
}

TEST_F(AnimatorTest, AnyStateTransitionToItselfOnlyWhenAllowed) {
  for (bool toSelf : {false, true}) {
    SCOPED_TRACE(toSelf ? "restart allowed" : "restart not allowed");
    SceneObject* o = world.CreateObject("o");
    auto& a = *world.AddComponent<Animator>(*o);
    a.states = {S("idle", 1, true), S("hit", 1, false)};
    // The exit time of 1 is eight frames away, so it cannot end "hit" within the five frames of
    // this test.
    a.transitions = {Any("hit", "hit", toSelf), T("hit", "idle", "", 1)};
    a.Rebuild();
    a.SetTrigger("hit");
    Frames(4);  // hit entered in the first frame, then 3 × 0.125 in it
    ASSERT_TRUE(a.IsInState("hit"));
    ASSERT_FLOAT_EQ(a.NormalizedTime(), 0.375f);
    a.SetTrigger("hit");
    Frames(1);
    EXPECT_TRUE(a.IsInState("hit"));
    // A restart enters "hit" anew at 0. Without one the state just plays on, 0.375 + 0.125 = 0.5,
    // and the trigger stays set because no transition consumed it.
    EXPECT_FLOAT_EQ(a.NormalizedTime(), toSelf ? 0.0f : 0.5f);
    EXPECT_EQ(a.IsTriggerSet("hit"), !toSelf);
  }
}

// No default state is given, so each animator starts in its first state, "a". The start state
// already advances in its first update, unlike a state entered by a transition, which is at 0 at
// the end of that frame. That is why length 1 leaves in the 8th frame, after 7 spent in "a".
TEST_F(AnimatorTest, ExitTimeFollowsLengthAndSpeeds) {
  struct Case {
    float length, stateSpeed, animatorSpeed, exitTime;
    int framesInState;  // frames spent in "a" before the frame that leaves it
  };
  // With kDt = 0.125: normalised time per frame = 0.125 × speeds / length.
  const Case cases[] = {
      {1, 1, 1, 1, 7},       // 8 frames reach 1.0
      {0.5f, 1, 1, 1, 3},    // twice as fast
      {1, 2, 1, 1, 3},       // state speed 2
      {1, 1, 0.5f, 1, 15},   // animator at half speed
      {1, 1, 1, 0.5f, 3},    // leaves halfway
      {1, 1, 1, 0, 0},       // exit time 0: leaves at its first update
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.length << " speed " << c.stateSpeed << " animator " << c.animatorSpeed
                                    << " exit " << c.exitTime);
    SceneObject* o = world.CreateObject("o");
    auto& a = *world.AddComponent<Animator>(*o);
    a.states = {S("a", c.length, false, c.stateSpeed), S("b", 1, true)};
    a.transitions = {T("a", "b", "", c.exitTime)};
    a.speed = c.animatorSpeed;
    a.Rebuild();
    Frames(c.framesInState);
    EXPECT_TRUE(a.IsInState("a"));
    Frames(1);
    EXPECT_TRUE(a.IsInState("b"));
  }
}

// Separates the two clocks. NormalizedTime wraps in a looping state (1.25 plays read as 0.25) and
// stops at 1 in the others. StateTime is in seconds and does neither: ten frames in the 0.5 s
// state read 1.25, although the state was over after four.
TEST_F(AnimatorTest, LoopingStatesWrapAndOthersHoldAtTheEnd) {
  SceneObject* o = world.CreateObject("o");
  auto& a = *world.AddComponent<Animator>(*o);
  a.states = {S("loop", 1, true), S("once", 0.5f, false)};
  a.transitions = {T("loop", "once", "", 2.5f), Any("loop", "back")};
  a.Rebuild();
  Frames(10);  // 1.25 plays
  EXPECT_TRUE(a.IsInState("loop"));
  EXPECT_FLOAT_EQ(a.NormalizedTime(), 0.25f);
  EXPECT_FLOAT_EQ(a.StateTime(), 1.25f);
  Frames(10);  // exit time 2.5 is measured unwrapped: reached in the 20th frame
  EXPECT_TRUE(a.IsInState("once"));
  EXPECT_FLOAT_EQ(a.NormalizedTime(), 0.0f);
  Frames(10);
  EXPECT_TRUE(a.IsInState("once"));
  EXPECT_FLOAT_EQ(a.NormalizedTime(), 1.0f);
  EXPECT_FLOAT_EQ(a.StateTime(), 1.25f);
}

// Records hook calls as "enter idle", "exit idle"...
struct RecordingHook : AnimatorStateHook {
  // The hooks of a test write to one shared log, which makes the order of calls across different
  // states visible. The log is held by reference and must outlive the hooks.
  RecordingHook(std::vector<std::string>& log, std::string tag) : log(log), tag(std::move(tag)) {}
  void OnStateEnter(SceneObject& o) override {
    log.push_back("enter " + tag);
    seen = &o;
  }
  void OnStateExit(SceneObject& o) override {
    log.push_back("exit " + tag);
    seen = &o;
  }
  std::vector<std::string>& log;
  std::string tag;
  SceneObject* seen = nullptr;
};

// Hooks run inside the update that changes the state: first those of the state being left, then
// those of the new one, and for one state in the order they were added. Adding a hook calls
// nothing, even for the state the animator is about to start in.
TEST_F(AnimatorTest, HooksRunExitBeforeEnterInTheAnimatorUpdate) {
  Animator& a = Make();
  std::vector<std::string> log;
  RecordingHook idle(log, "idle"), hit(log, "getHit"), hit2(log, "getHit#2"), run(log, "run");
  a.AddStateHook("idle", &idle);
  a.AddStateHook("getHit", &hit);
  a.AddStateHook("getHit", &hit2);
  a.AddStateHook("run", &run);
  EXPECT_TRUE(log.empty());  // the default state is entered at the first update

  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"enter idle"}));
  a.SetTrigger("getHit");
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"enter idle", "exit idle", "enter getHit", "enter getHit#2"}));
  // "getHit" was entered at 0 in the previous frame and gains 0.25 per frame, so the fourth frame
  // reaches 1 and moves on to "run" in that same update.
  Frames(4);  // 0.5 s state, exit time 1
  EXPECT_EQ(log, (std::vector<std::string>{"enter idle", "exit idle", "enter getHit", "enter getHit#2", "exit getHit",
                                           "exit getHit#2", "enter run"}));
  EXPECT_EQ(hit.seen, &a.Owner());

  // Removal goes by the hook's address, so the other hook on "getHit" stays in place.
  a.RemoveStateHook(&hit2);
  log.clear();
  a.SetTrigger("getHit");
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"exit run", "enter getHit"}));

  // Hooks added by code outlive a rebuild of the controller (only content-named ones are replaced).
  a.Rebuild();
  log.clear();
  // The rebuild put the animator back at its default state, so this frame enters "idle" again
  // before "getHit" can be triggered out of it.
  Frames(1);
  a.SetTrigger("getHit");
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"enter idle", "exit idle", "enter getHit"}));
}

// The enemy's hit-reaction hold: the hook finds a component on the animator's object.
struct Runner : Component {
  TF_COMPONENT(Runner, Component)
  bool held = false;
};
// Keeps no data of its own; everything is written to the object passed in. That object must carry
// a Runner, since the result of the lookup is used unchecked.
struct HoldWhileInState : AnimatorStateHook {
  void OnStateEnter(SceneObject& o) override { o.GetComponent<Runner>()->held = true; }
  void OnStateExit(SceneObject& o) override { o.GetComponent<Runner>()->held = false; }
};

TEST_F(AnimatorTest, HookHoldsItsObjectWhileTheStatePlays) {
  Animator& a = Make();
  auto* r = world.AddComponent<Runner>(a.Owner());
  HoldWhileInState hold;
  a.AddStateHook("getHit", &hold);
  a.SetTrigger("getHit");
  Frames(1);
  EXPECT_TRUE(r->held);
  // "getHit" is entered at 0 in the first frame, and these three bring it to 0.75, still held. The
  // next frame reaches 1, and the exit hook lets go.
  Frames(3);
  EXPECT_TRUE(r->held);
  Frames(1);
  EXPECT_FALSE(r->held);
  EXPECT_TRUE(a.IsInState("run"));
}

TEST_F(AnimatorTest, HookThatDisablesAnimatorsDuringTheRunIsSafe) {
  // Switches animators off from within the system's own pass over them, including the one being
  // updated and one whose turn has not come yet.
  struct Disabler : AnimatorStateHook {
    std::vector<Animator*> victims;
    void OnStateEnter(SceneObject&) override {
      for (Animator* v : victims) v->SetEnabled(false);
    }
  };
  Animator& first = Make("first");
  Animator& second = Make("second");
  Animator& third = Make("third");
  Disabler d;
  d.victims = {&first, &third};
  first.AddStateHook("idle", &d);  // runs at first's first update, before the others advance
  Frames(2);
  EXPECT_FLOAT_EQ(first.NormalizedTime(), 0.125f);  // it finished the update it was in
  EXPECT_FLOAT_EQ(second.NormalizedTime(), 0.25f);
  EXPECT_FLOAT_EQ(third.NormalizedTime(), 0.0f);  // disabled before its turn
  // A disabled animator is no longer counted by the system; "second" is the one left.
  EXPECT_EQ(world.GetModule<AnimatorSystem>()->Count(), 1u);
}

TEST_F(AnimatorTest, UnknownTriggerIsLoggedOncePerAnimatorAndName) {
  LogCapture log;
  Animator& a = Make("enemyA");
  Animator& b = Make("enemyB");
  for (int i = 0; i < 3; ++i) a.SetTrigger("dance");
  a.ResetTrigger("dance");
  a.SetTrigger("wave");
  // Taking the id registers the name in the shared table, but no transition of this controller
  // uses it, so it is just as unknown here. The report still shows the name and not the number.
  b.SetTrigger(TriggerNames::Id("dance"));
  Frames(2);
  ASSERT_EQ(log.Lines().size(), 3u);
  EXPECT_EQ(log.Lines()[0], "anim: unknown trigger \"dance\" (no transition uses it), enemyA");
  EXPECT_EQ(log.Lines()[1], "anim: unknown trigger \"wave\" (no transition uses it), enemyA");
  EXPECT_EQ(log.Lines()[2], "anim: unknown trigger \"dance\" (no transition uses it), enemyB");
  EXPECT_TRUE(a.IsInState("idle"));
  EXPECT_FALSE(a.IsTriggerSet("dance"));
}

// A trigger set while disabled is kept and acts in the first frame after enabling. Time stands
// still meanwhile: two frames give 0.25, and five more change nothing. Deactivating the object
// stops the animator in the same way.
TEST_F(AnimatorTest, DisabledAnimatorDoesNotAdvanceAndKeepsItsTriggers) {
  Animator& a = Make();
  Frames(2);
  a.SetEnabled(false);
  a.SetTrigger("running");
  Frames(5);
  EXPECT_TRUE(a.IsInState("idle"));
  EXPECT_FLOAT_EQ(a.NormalizedTime(), 0.25f);
  a.SetEnabled(true);
  Frames(1);
  EXPECT_TRUE(a.IsInState("run"));

  a.Owner().SetActive(false);
  const float t = a.NormalizedTime();
  Frames(3);
  EXPECT_FLOAT_EQ(a.NormalizedTime(), t);
  EXPECT_EQ(world.GetModule<AnimatorSystem>()->Count(), 0u);
}

TEST_F(AnimatorTest, AnimatorKeptAcrossScenesGoesOnAfterALoad) {
  world.SetSceneLoader([](World&, const std::string&) { return true; });
  Animator& kept = Make("kept");
  world.KeepAcrossScenes(&kept.Owner());
  Make("scene");
  Frames(2);
  ASSERT_TRUE(world.LoadSceneNow("next"));
  EXPECT_EQ(world.GetModule<AnimatorSystem>()->Count(), 1u);
  Frames(2);
  // Two frames before the load and two after it: 4 × 0.125 = 0.5, so the load neither restarted
  // the animator nor cost it a frame.
  EXPECT_FLOAT_EQ(kept.NormalizedTime(), 0.5f);
}

TEST_F(AnimatorTest, HookOnAnUnknownStateIsReported) {
  LogCapture log;
  Animator& a = Make();
  struct Nothing : AnimatorStateHook {} hook;
  a.AddStateHook("getHurt", &hook);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"anim: state hook for unknown state \"getHurt\", enemy"}));
}

// A clone takes over the controller but not its progress: current state and waiting triggers start
// fresh, even when the source is in the middle of "run". The state can be read before any frame
// has run.
TEST_F(AnimatorTest, CloneStartsInTheDefaultStateWithItsOwnTriggers) {
  SceneObject* tpl = world.MakeTemplate("enemyTemplate");
  auto* ta = world.AddComponent<Animator>(*tpl);
  FillEnemy(*ta);
  SceneObject* c1 = world.Clone(*tpl);
  SceneObject* c2 = world.Clone(*tpl);
  auto* a1 = c1->GetComponent<Animator>();
  auto* a2 = c2->GetComponent<Animator>();
  a1->SetTrigger("running");
  Frames(1);
  EXPECT_TRUE(a1->IsInState("run"));
  EXPECT_TRUE(a2->IsInState("idle"));
  SceneObject* c3 = world.Clone(*c1);  // a clone of a running animator starts over
  EXPECT_TRUE(c3->GetComponent<Animator>()->IsInState("idle"));
  EXPECT_TRUE(ta->IsInState("idle"));  // the template never runs
}

// Rebuild reports a faulty part, drops or replaces it, and keeps the rest working. With an unknown
// default, for example, "a" is used and "go" still leads to "b". The zero-length state is treated
// as 1 s long, so one frame brings it to 0.125 and not to its exit.
TEST_F(AnimatorTest, BrokenControllersAreReportedAndStillUsable) {
  struct Case {
    const char* what;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    const char* defaultState;
    const char* error;
    const char* stateAfter;  // after one frame with trigger "go" set
  };
  const Case cases[] = {
      {"unknown default", {S("a", 1, true), S("b", 1, true)}, {T("a", "b", "go")}, "c",
       "default state \"c\" is not one of the states (\"a\" used)", "b"},
      {"unknown target", {S("a", 1, true)}, {T("a", "zz", "go")}, "", "transition 0 leads to unknown state \"zz\" (dropped)", "a"},
      {"unknown source", {S("a", 1, true), S("b", 1, true)}, {T("q", "b", "go")}, "",
       "transition 0 comes from unknown state \"q\" (dropped)", "a"},
      {"no condition", {S("a", 1, true), S("b", 1, true)}, {T("a", "b", "")}, "",
       "transition 0 has neither a trigger nor an exit time (dropped)", "a"},
      {"zero length", {S("a", 0, false), S("b", 1, true)}, {T("a", "b", "", 1)}, "",
       "state \"a\" has length 0.000000, must be above 0 (1 s used)", "a"},
      {"duplicate", {S("a", 1, true), S("a", 1, true), S("b", 1, true)}, {T("a", "b", "go")}, "",
       "duplicate state \"a\" (the first one is used)", "b"},
      {"no states", {}, {}, "", "controller has no states", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    SceneObject* o = world.CreateObject("broken");
    auto& a = *world.AddComponent<Animator>(*o);
    a.states = c.states;
    a.transitions = c.transitions;
    a.defaultState = c.defaultState;
    a.Rebuild();
    ASSERT_FALSE(log.Lines().empty());
    // Just the first report is compared; a broken controller may cause more than one.
    EXPECT_EQ(log.Lines()[0], std::string("anim: ") + c.error + ", broken");
    log.Clear();
    if (!c.states.empty()) a.SetTrigger("go");
    Frames(1);
    EXPECT_EQ(a.CurrentStateName(), c.stateAfter);
  }
}

// State ids are positions in the current list, so "death" moves from 3 to 0. Ids or names left
// over from the larger controller would show up as false duplicates or as states past the end of
// the list.
TEST_F(AnimatorTest, RebuildOverALargerControllerKnowsOnlyTheNewStates) {
  Animator& a = Make();  // idle, run, getHit, death
  LogCapture log;
  a.states = {S("death", 1, false), S("run", 0.5f, true)};
  a.transitions = {T("run", "death", "death")};
  a.defaultState = "run";
  a.Rebuild();
  EXPECT_TRUE(log.Lines().empty()) << "names of the old controller are no duplicates of the new";
  EXPECT_EQ(a.StateId("death"), 0);
  EXPECT_EQ(a.StateId("run"), 1);
  EXPECT_EQ(a.StateId("idle"), -1);
  EXPECT_EQ(a.StateId("getHit"), -1);
  EXPECT_EQ(a.CurrentStateName(), "run");
  a.SetTrigger("death");
  Frames(1);
  EXPECT_EQ(a.CurrentStateName(), "death");
}

TEST_F(AnimatorTest, EmptyAnimatorReadsAsNoState) {
  LogCapture log;
  SceneObject* o = world.CreateObject("empty");
  auto& a = *world.AddComponent<Animator>(*o);
  Frames(2);
  EXPECT_EQ(a.CurrentStateId(), -1);
  EXPECT_EQ(a.CurrentStateName(), "");
  EXPECT_FLOAT_EQ(a.NormalizedTime(), 0.0f);
  // The current name reads as empty, but an empty name must not count as a match when there is no
  // state.
  EXPECT_FALSE(a.IsInState(""));
  EXPECT_TRUE(log.Contains("anim: controller has no states, empty"));
  EXPECT_EQ(log.Lines().size(), 1u);  // compiled once, not every frame
}

TEST_F(AnimatorTest, ControllerIsReadFromContentFields) {
  const Json j = Json::parse(R"({
    "states": [{"name": "idle", "length": 1, "loop": true},
               {"name": "open", "length": 0.5, "speed": 2}],
    "transitions": [{"from": "idle", "to": "open", "trigger": "openChest"},
                    {"fromAnyState": true, "to": "idle", "trigger": "reset", "canTransitionToSelf": true}],
    "defaultState": "idle",
    "speed": 1
  })");
  SceneObject* o = world.CreateObject("chest");
  world.BeginLoad();  // as the loader does: fields first, then the creation step
  auto* a = world.AddComponent<Animator>(*o);
  test::NullFieldReader r;  // reads values the way the content loader does
  const TypeInfo& t = TypeOf<Animator>();
  // Goes the content loader's way: the key finds the field's description, In gives that field's
  // place inside the component, and read converts the JSON value into it.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const FieldInfo* f = t.FindField(it.key());
    ASSERT_NE(f, nullptr) << it.key();
    EXPECT_TRUE(f->read(it.value(), f->In(a), r)) << it.key();
  }
  world.EndLoad();
  EXPECT_TRUE(r.errors.empty());
  a->SetTrigger("openChest");
  Frames(3);  // 2 × 0.125 × 2 / 0.5 = 1: held at the end
  EXPECT_TRUE(a->IsInState("open"));
  // "open" leaves out "loop" in the JSON and holds at 1 instead of wrapping to 0, so a missing
  // field keeps its default of not looping.
  EXPECT_FLOAT_EQ(a->NormalizedTime(), 1.0f);

  const Json bad = Json::parse(R"([{"name": "idle", "lenght": 1}])");
  decltype(Animator::states) states;  // the field's own type: its reader writes into one
  // A misspelt key makes the whole read fail and leaves an error, so a typo in content cannot pass
  // as a default length.
  EXPECT_FALSE(t.FindField("states")->read(bad, &states, r));
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0], "unknown field of AnimatorState");
}

TEST_F(AnimatorTest, SceneEventsCanFireTriggers) {
  Animator& a = Make();
  // Looks the method up by name, as an authored event does. SetTrigger also accepts an id; the one
  // found here takes the name as a string argument.
  const MethodInfo* m = TypeOf<Animator>().FindMethod("SetTrigger");
  ASSERT_NE(m, nullptr);
  EventArg arg;
  arg.kind = ArgKind::String;
  arg.s = "running";
  m->invoke(&a, arg, *m);
  Frames(1);
  EXPECT_TRUE(a.IsInState("run"));
}

TEST(TriggerNamesTest, IdsAreStableAndFindNeverAdds) {
  const int id = TriggerNames::Id("openChest");
  // The string is put together at run time, so the match has to be by text and not by the address
  // of a literal.
  EXPECT_EQ(TriggerNames::Id(std::string("open") + "Chest"), id);
  EXPECT_EQ(TriggerNames::Name(id), "openChest");
  EXPECT_EQ(TriggerNames::Find("never-used-trigger"), -1);
  // Asked twice on purpose: had the first call added the name, the second would return an id. The
  // table is shared by the whole process, so this name must not be registered anywhere else in the
  // test program.
  EXPECT_EQ(TriggerNames::Find("never-used-trigger"), -1);
  EXPECT_EQ(TriggerNames::Name(-1), "");
}

// A hook named in content: shared, told which object's animator entered or left its state.
struct NamedHook : AnimatorStateHook {
  std::vector<std::string> log;
  void OnStateEnter(SceneObject& o) override { log.push_back("enter " + o.Name()); }
  void OnStateExit(SceneObject& o) override { log.push_back("exit " + o.Name()); }
};

TEST_F(AnimatorTest, HooksNamedByAStateComeWithEveryCloneAndUnknownNamesAreLocated) {
  // Static because the registry is given its address and may hold it after this test ends. For the
  // same reason the log is emptied first, in case the test runs again in one process.
  static NamedHook hook;
  hook.log.clear();
  StateHookTypes::Add("TestHold", &hook);
  SceneObject* tmpl = world.MakeTemplate("enemyTemplate");
  auto* t = world.AddComponent<Animator>(*tmpl);
  FillEnemy(*t);
  // Set on the template after its controller was built. The clones still get the hook, since each
  // builds its own controller from the copied fields.
  t->states[2].hooks = {"TestHold"};
  Animator* a = world.Clone(*tmpl)->GetComponent<Animator>();
  a->Owner().SetName("first");
  Animator* b = world.Clone(*tmpl)->GetComponent<Animator>();
  b->Owner().SetName("second");
  a->SetTrigger("getHit");
  Frames(1);
  b->SetTrigger("getHit");
  // "first" entered in frame 1 and gains 0.25 per frame, so it leaves in frame 5, the last of
  // these. "second" entered in frame 2 and leaves in frame 6.
  Frames(4);  // a's reaction (0.5 s) ends; b's ends a frame later
  EXPECT_EQ(hook.log, (std::vector<std::string>{"enter first", "enter second", "exit first"}));
  Frames(1);
  EXPECT_EQ(hook.log.back(), "exit second");

  LogCapture log;
  SceneObject* o = world.CreateObject("typo");
  auto* c = world.AddComponent<Animator>(*o);
  FillEnemy(*c);
  c->states[2].hooks = {"TestHlod"};
  // Filling the enemy has already built this controller, so the changed hook name is looked at
  // only when it is rebuilt. The report names hook, state and object, which is enough to find the
  // typo in content.
  c->Rebuild();
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], "anim: unknown state hook \"TestHlod\" on state \"getHit\", typo");
}

}  // namespace
}  // namespace tf
