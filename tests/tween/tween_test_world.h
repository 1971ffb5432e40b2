// A world with the tween system installed, stepped at a fixed 60 frames per second.
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/scene_event.h"
#include "platform/core/world.h"
#include "platform/tween/tween_module.h"
#include "platform/tween/tween_system.h"

namespace tf::test {

inline constexpr float kDt = 1.0f / 60;

struct TweenWorld {
  World world;
  TweenSystem& tweens = InstallTweens(world);

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Frame(kDt);
  }
  SceneObject& Make(const std::string& name, const Vec3& localPosition = Vec3(0), SceneObject* parent = nullptr) {
    SceneObject* o = world.CreateObject(name, parent);
    o->transform.SetLocalPosition(localPosition);
    return *o;
  }
};

// Receives scene events from authored tweens and paths.
struct EventSpy : Component {
  TF_COMPONENT(EventSpy, Component)
 public:
  int hits = 0;
  int lastArg = 0;
  std::uint64_t hitFrame = 0;
  void Hit() {
    ++hits;
    hitFrame = GetWorld().GetTime().frameCount;
  }
  void HitWith(int n) {
    Hit();
    lastArg = n;
  }
  static void Declare(TypeBuilder<EventSpy>& t) {
    t.Method("Hit", &EventSpy::Hit);
    t.Method("HitWith", &EventSpy::HitWith);
  }
  // An event bound to one of the methods above, as content would bind it.
  SceneEvent Bind(const char* method, int arg = 0) {
    SceneEvent e;
    e.target = Ref<Component>(this);
    e.method = TypeOf<EventSpy>().FindMethod(method);
    if (e.method && e.method->arg == ArgKind::Int) {
      e.arg.kind = ArgKind::Int;
      e.arg.i = arg;
    }
    return e;
  }
};

}  // namespace tf::test
