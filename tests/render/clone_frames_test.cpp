// Frames that clone and remove figures (animator, figure, tinted parts) reach the heap no more
// once the pools are warm: what every frame of a level with enemies and merges relies on.
#include <gtest/gtest.h>

#include <vector>

#include "bench/alloc_counter.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/render/figure_renderer.h"
#include "tests/render/render_test_scene.h"

namespace tf {
namespace {

struct CountingHook : AnimatorStateHook {
  int enters = 0;
  void OnStateEnter(SceneObject&) override { ++enters; }
};

// Names past the short-string length, so every one of them would need heap memory of its own.
constexpr const char* kLongRun = "Running To Group";
constexpr const char* kHitTrigger = "hitByASquadBulletFromTheLeft";
constexpr const char* kDeathTrigger = "deathAfterTheLastHealthPoint";
constexpr const char* kHookName = "CloneFramesCountingHook";

struct FigureRoad {
  test::RenderScene s;
  SceneObject* tmpl = nullptr;
  std::vector<Ref<SceneObject>> alive;
  CountingHook hook;
  int frame = 0;

  FigureRoad() {
    InstallAnimators(s.world);
    StateHookTypes::Add(kHookName, &hook);
    tmpl = s.world.MakeTemplate("enemyCharacterOnTheRoad");
    tmpl->SetTag("EnemyCharacterTag");
    auto* a = s.world.AddComponent<Animator>(*tmpl);
    AnimatorState run{kLongRun, 0.5f, true, 1};
    AnimatorState hit{"Hit Reaction", 0.25f, false, 1};
    hit.hooks = {kHookName};
    AnimatorState death{"death", 1, false, 1};
    a->states = {run, hit, death};
    AnimatorTransition toHit;
    toHit.fromAnyState = true;
    toHit.to = "Hit Reaction";
    toHit.trigger = kHitTrigger;
    AnimatorTransition back;
    back.from = "Hit Reaction";
    back.to = kLongRun;
    back.exitTime = 1;
    AnimatorTransition die;
    die.fromAnyState = true;
    die.to = "death";
    die.trigger = kDeathTrigger;
    a->transitions = {toHit, back, die};
    // Entering the hit reaction fires the death trigger through a scene event on the clone itself.
    SceneEvent e;
    e.target = Ref<Component>(a);
    e.method = TypeOf<Animator>().FindMethod("SetTrigger");
    e.arg.kind = ArgKind::String;
    e.arg.s = kDeathTrigger;
    a->states[1].onEnter = {e};
    auto* body = s.world.AddComponent<FigureRenderer>(*tmpl);
    body->kind = FigureKind::Enemy;
    body->material.asset = &s.Mat("enemy_red");
    SceneObject* hat = s.world.CreateObject("hatOfTheEnemyCharacter", tmpl);
    auto* mesh = s.world.AddComponent<MeshRenderer>(*hat);
    mesh->mesh.asset = &s.MeshNamed(builtin::kCone);
    mesh->material.asset = &s.Mat("gold");
    alive.reserve(64);
  }

  // Three clones in, the three oldest out, hits and tints on the living: one frame of the road.
  void Step() {
    for (int i = 0; i < 3; ++i)
      alive.emplace_back(s.world.Clone(*tmpl, {static_cast<float>(i), 0, static_cast<float>(frame % 50)},
                                       Quat(1, 0, 0, 0)));
    while (alive.size() > 24) {
      s.world.Destroy(alive.front().Get());
      alive.erase(alive.begin());
    }
    for (std::size_t i = 0; i < alive.size(); ++i) {
      SceneObject* o = alive[i].Get();
      if (!o) continue;
      if ((i + static_cast<std::size_t>(frame)) % 5 == 0) o->GetComponent<Animator>()->SetTrigger(kHitTrigger);
      o->GetComponent<FigureRenderer>()->GetMaterial().color = Color{0.1f * static_cast<float>(i % 10), 0, 0, 1};
      o->Child(0)->GetComponent<MeshRenderer>()->GetMaterial().color = Color{0, 0, 0.1f * static_cast<float>(i % 10), 1};
    }
    s.world.Frame(1.0f / 60);
    s.Build();
    ++frame;
  }
};

TEST(CloneFrames, CloningTintingAndRemovingFiguresAllocatesNothingOnceWarm) {
  FigureRoad road;
  for (int i = 0; i < 120; ++i) road.Step();
  const int entersBefore = road.hook.enters;
  const std::size_t before = bench::AllocationCount();
  for (int i = 0; i < 120; ++i) road.Step();
  EXPECT_EQ(bench::AllocationCount() - before, 0u);

  // The frames did what the game does with them: hits played their hooks, and the event they
  // fire sent the clone into its death state.
  EXPECT_GT(road.hook.enters, entersBefore);
  int dead = 0;
  for (auto& r : road.alive)
    if (SceneObject* o = r.Get()) dead += o->GetComponent<Animator>()->IsInState("death");
  EXPECT_GT(dead, 0);
  EXPECT_FALSE(road.s.Build().instances.empty());
}

}  // namespace
}  // namespace tf
