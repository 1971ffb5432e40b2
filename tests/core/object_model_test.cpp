// Objects, transforms, lifecycle order and handles.
#include <gtest/gtest.h>

#include "platform/core/component.h"
#include "platform/core/world.h"

namespace tf {
namespace {

struct Probe : Component {
  TF_COMPONENT(Probe, Component)
  int value = 0;
  void OnFrame() override { ++frames; }
  int frames = 0;
  static void Declare(TypeBuilder<Probe>& t) { t.Field("value", &Probe::value); }
};

TEST(ObjectModel, Compiles) {
  World w;
  SceneObject* o = w.CreateObject("a");
  auto* p = w.AddComponent<Probe>(*o);
  w.Frame(1.0f / 60);
  w.Frame(1.0f / 60);
  EXPECT_EQ(p->frames, 2);
}

}  // namespace
}  // namespace tf
