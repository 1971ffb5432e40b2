// A scene-bound event: a target component, one of its registered methods and at most one argument.
#pragma once
#include "platform/core/pool_containers.h"
#include "platform/core/type_info.h"

namespace tf {

struct SceneEvent {
  Ref<Component> target;
  const MethodInfo* method = nullptr;
  EventArg arg;

  // Calls the method if the target still exists; an empty event does nothing.
  void Invoke() const;
};

// Events bound to one occasion (a button press, the end of a tween), invoked in order. Pooled: the
// lists come with every clone of a tween, an animator state or a button.
using SceneEventList = PoolVector<SceneEvent>;
void InvokeAll(const SceneEventList& events);

template <>
struct FieldTraits<SceneEvent> {
  static const char* Kind() { return "event"; }
  static bool Read(const Json& j, SceneEvent& v, FieldReader& r) { return r.ReadEvent(j, v); }
  static void Write(Json& j, const SceneEvent& v, FieldWriter& w) { field_json::SetEvent(j, v, w); }
  static void Copy(SceneEvent& d, const SceneEvent& s, const CloneMap& m) {
    m.Remap(d.target, s.target);
    d.method = s.method;
    d.arg = s.arg;
  }
};

}  // namespace tf
