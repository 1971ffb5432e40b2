// The order of one frame on the full engine, step by step, as the game relies on it: input,
// first frames, physics, frame steps, routines, tweens then animators, after-every-frame steps
// then the camera, render, end-of-frame routines, removals, and the deferred scene switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/engine.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/tween/tween_module.h"
#include "platform/tween/tween_system.h"

namespace tf {
namespace {

std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}
void Note(const std::string& e) { Journal().push_back(e); }

// Records each engine phase it is installed in, after the engine's own system of that phase.
struct PhaseProbe : WorldSystem {
  explicit PhaseProbe(const char* n) : name(n) {}
  const char* name;
  void Run(World&, Phase) override { Note(name); }
  void OnSceneUnload(World&) override {
    if (std::string(name) == "render") Note("scene switch");
  }
};

struct StepProbe : Component {
  TF_COMPONENT(StepProbe, Component)
 public:
  void OnCreate() override {
    StartRoutine(AfterOneFrame());
    StartRoutine(AfterSeconds());
    StartRoutine(AtTheEndOfTheFrame());
  }
  void OnFirstFrame() override {
    // The input module has sampled the finger that went down before this frame.
    const Input* input = GetWorld().GetServices().input;
    Note(input && input->TouchCount() == 1 ? "first frame, touch seen" : "first frame, no touch");
  }
  void OnPhysicsStep() override { Note("physics step"); }
  void OnFrame() override { Note("frame step"); }
  void OnLateFrame() override { Note("after-frame step"); }

  Routine AfterOneFrame() {
    co_await WaitFrame();
    Note("routine after a frame");
  }
  // One fixed frame of 0.02 s: due in the next frame only with the slack for summed frame times.
  Routine AfterSeconds() {
    co_await WaitSeconds(0.02);
    Note("routine after seconds");
  }
  Routine AtTheEndOfTheFrame() {
    co_await WaitEndOfFrame();
    Note("routine at the end of the frame");
  }
};

struct Doomed : Component {
  TF_COMPONENT(Doomed, Component)
 public:
  void OnDestroy() override { Note("removal"); }
};

TEST(FrameOrder, EveryStepOfOneFrameRunsInItsPlace) {
  LogCapture log;  // the fixture folder has no font
  EngineConfig config;
  config.assetRoot = "tests/fixtures/app";
  Engine engine(config);
  std::string error;
  ASSERT_TRUE(engine.Init(error)) << error;
  World& world = engine.GetWorld();
  world.GetTime().fixedDeltaTime = 0.02f;
  constexpr float kDt = 0.02f;  // one physics step in every frame

  PhaseProbe input("input"), physics("world step"), tweens("tweens"), animators("animators"), camera("camera"),
      render("render");
  world.AddSystem(Phase::Input, &input, 1000);
  world.AddSystem(Phase::PhysicsStep, &physics, 1000);
  world.AddSystem(Phase::Motion, &tweens, 1000);
  world.AddSystem(Phase::Animation, &animators, 1000);
  world.AddSystem(Phase::CameraPlacement, &camera, 1000);
  world.AddSystem(Phase::Render, &render, 1000);
  SceneObject* doomed = world.CreateObject("doomed");
  world.AddComponent<Doomed>(*doomed);
  world.Frame(kDt);

  // Between frames, as the game would leave them: a new component, a finger down, a tween due to
  // end, a removal and a scene switch asked for.
  Journal().clear();
  world.AddComponent<StepProbe>(*world.CreateObject("probe"));
  engine.GetInput().FingerDown(0, 100, 100);
  Tweens(world).Float(doomed, 0.0f, 1.0f, 0.01f, [](float) {}).OnComplete([] { Note("tween completion"); });
  world.Destroy(doomed);
  world.RequestSceneLoad("Tiny");
  world.Frame(kDt);

  const std::vector<std::string> expected = {
      "input",                            // 1
      "first frame, touch seen",          // 2
      "physics step", "world step",       // 3
      "frame step",                       // 4
      "routine after a frame",            // 5
      "routine after seconds",            //
      "tween completion", "tweens",       // 6
      "animators",                        //
      "after-frame step", "camera",       // 7
      "render",                           // 8
      "routine at the end of the frame",  // 9
      "removal",                          // 10
      "scene switch",                     // after the frame
  };
  EXPECT_EQ(Journal(), expected);
  EXPECT_EQ(world.SceneName(), "Tiny");
  world.RemoveSystem(&input);
  world.RemoveSystem(&physics);
  world.RemoveSystem(&tweens);
  world.RemoveSystem(&animators);
  world.RemoveSystem(&camera);
  world.RemoveSystem(&render);
}

}  // namespace
}  // namespace tf
