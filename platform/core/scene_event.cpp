// Invoking scene-bound events.
#include "platform/core/scene_event.h"

#include "platform/core/component.h"

namespace tf {

// Runs a scene event through its method's type-erased call, passing over events with no living
// target or callable method.
void SceneEvent::Invoke() const {
  Component* c = target.Get();
  if (!c || !method || !method->invoke) return;
  method->invoke(c, arg, *method);
}

void InvokeAll(const SceneEventList& events) {
  for (const SceneEvent& e : events) e.Invoke();
}

}  // namespace tf
