// Installing the tween system and registering the tween module's component types.
#include "platform/tween/tween_module.h"

#include <memory>

#include "platform/core/world.h"
#include "platform/tween/path_animation.h"
#include "platform/tween/tween_component.h"
#include "platform/tween/tween_system.h"

namespace tf {

// Gives a world its single tween system and makes the tween components known to the type registry.
// The module lookup comes first, so a repeated install does not add a second system that would run
// in the same phase.
TweenSystem& InstallTweens(World& world) {
  if (TweenSystem* existing = world.GetModule<TweenSystem>()) return *existing;
  // The world takes ownership here; the calls below receive a plain pointer.
  auto& system = world.Adopt(std::make_unique<TweenSystem>());
  world.AddSystem(Phase::Motion, &system);
  world.SetModule<TweenSystem>(&system);
  return system;
}

TweenSystem& Tweens(World& world) {
  if (TweenSystem* s = world.GetModule<TweenSystem>()) return *s;
  return InstallTweens(world);
}

void RegisterTweenTypes() {
  TypeRegistry::Add(TypeOf<TweenComponent>());
  TypeRegistry::Add(TypeOf<PathAnimation>());
}

}  // namespace tf
