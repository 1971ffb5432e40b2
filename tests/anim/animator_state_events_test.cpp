// States that start authored tweens when entered: props without a figure animate by their state,
// and a clone's states start the clone's own tweens.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/core/scene_event.h"
#include "platform/core/world.h"
#include "platform/tween/tween_component.h"
#include "platform/tween/tween_module.h"

namespace tf {
namespace {

constexpr float kFrame = 1.0f / 60;

struct StateEventsTest : ::testing::Test {
  World world;
  StateEventsTest() {
    InstallTweens(world);
    InstallAnimators(world);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  // A chest template: its lid swings open when the animator enters "open".
  SceneObject* ChestTemplate() {
    SceneObject* chest = world.MakeTemplate("chest");
    SceneObject* lid = world.CreateObject("Lid", chest);
    auto* swing = world.AddComponent<TweenComponent>(*lid);
    swing->property = TweenProperty::LocalEuler;
    swing->endValue = {-100, 0, 0};
    swing->duration = 0.5f;
    swing->autoplay = false;
    auto* a = world.AddComponent<Animator>(*chest);
    AnimatorState idle{"idle", 1, true, 1};
    AnimatorState open{"open", 0.5f, false, 1};
    SceneEvent play;
    play.target = Ref<Component>(swing);
    play.method = TypeOf<TweenComponent>().FindMethod("Play");
    open.onEnter.push_back(play);
    a->states = {idle, open};
    AnimatorTransition t;
    t.from = "idle";
    t.to = "open";
    t.trigger = "openChest";
    a->transitions = {t};
    return chest;
  }
  // How far the lid has turned toward `degrees` about x: 1 when it is there, below 1 elsewhere.
  static float LidAt(const SceneObject& chest, float degrees) {
    return std::abs(glm::dot(chest.Child(0)->transform.LocalRotation(), QuatFromEuler({degrees, 0, 0})));
  }
};

TEST_F(StateEventsTest, EnteringAStatePlaysTheClonesOwnTweenOnly) {
  SceneObject* tpl = ChestTemplate();
  SceneObject* a = world.Clone(*tpl);
  SceneObject* b = world.Clone(*tpl);
  Frames(10);
  EXPECT_GT(LidAt(*a, 0), 0.99999f) << "the tween waits for its state";
  a->GetComponent<Animator>()->SetTrigger("openChest");
  Frames(45);
  EXPECT_GT(LidAt(*a, -100), 0.99999f);
  EXPECT_GT(LidAt(*b, 0), 0.99999f);
  EXPECT_GT(LidAt(*tpl, 0), 0.99999f);
  // The clone's event points at the clone's tween, not the template's.
  const SceneEvent& e = b->GetComponent<Animator>()->states[1].onEnter[0];
  EXPECT_EQ(e.target.Get(), b->Child(0)->GetComponent<TweenComponent>());
}

TEST_F(StateEventsTest, AStateWhoseTargetIsGoneStartsNothing) {
  SceneObject* tpl = ChestTemplate();
  SceneObject* a = world.Clone(*tpl);
  world.Destroy(a->Child(0));
  Frames(1);
  a->GetComponent<Animator>()->SetTrigger("openChest");
  Frames(2);
  EXPECT_TRUE(a->GetComponent<Animator>()->IsInState("open"));
}

}  // namespace
}  // namespace tf
