// Small component types shared by the core tests: they record their steps in one journal.
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/scene_event.h"
#include "platform/core/world.h"

namespace tf::test {

// Provides components that make engine steps visible: Recorder and its two ordered variants append
// lines to this journal, and Holder carries data for cloning and event tests. The journal is one
// list shared by all objects, so it shows order across them. It is never emptied here; a test
// clears it before the part it measures.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

// Writes "<object>.<step>" into the journal for every step it receives.
struct Recorder : Component {
  TF_COMPONENT(Recorder, Component)
 public:
  int frames = 0, physics = 0, lates = 0;
  void Note(const char* step) { Journal().push_back(Owner().Name() + "." + step); }
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnFirstFrame() override { Note("first"); }
  // Repeating steps are only counted. Journal lines for them would swamp the exact comparisons of
  // the one-time steps.
  void OnFrame() override { ++frames; }
  void OnPhysicsStep() override { ++physics; }
  void OnLateFrame() override { ++lates; }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
};

// Order -10 runs before the default, so an object created after others still has its steps first.
struct EarlyRecorder : Recorder {
  TF_COMPONENT(EarlyRecorder, Recorder)
 public:
  static void Declare(TypeBuilder<EarlyRecorder>& t) { t.ExecutionOrder(-10); }
};

// Order 200 puts its steps after default ones, even when its object was created first.
struct LateRecorder : Recorder {
  TF_COMPONENT(LateRecorder, Recorder)
 public:
  static void Declare(TypeBuilder<LateRecorder>& t) { t.ExecutionOrder(200); }
};

struct Payload {
  TF_RECORD(Payload)
  int count = 0;
  std::string label;
  static void Declare(TypeBuilder<Payload>& t) {
    t.Field("count", &Payload::count);
    t.Field("label", &Payload::label);
  }
};

// Every field kind that cloning must copy or remap.
struct Holder : Component {
  TF_COMPONENT(Holder, Component)
 public:
  int number = 0;
  float speed = 0;
  std::string text;
  Vec3 offset{0};
  std::vector<int> list;
  Payload payload;
  Ref<SceneObject> object;
  Ref<Holder> peer;
  std::vector<Ref<SceneObject>> objects;
  SceneEvent onHit;
  // hits and lastArg are left out of Declare because they are results, not set-up; a clone's
  // counter starts from its initial 0.
  int hits = 0;
  int lastArg = 0;
  void Hit() { ++hits; }
  void HitWith(int n) { lastArg = n; }
  static void Declare(TypeBuilder<Holder>& t) {
    t.Field("number", &Holder::number);
    t.Field("speed", &Holder::speed);
    t.Field("text", &Holder::text);
    t.Field("offset", &Holder::offset);
    t.Field("list", &Holder::list);
    t.Field("payload", &Holder::payload);
    t.Field("object", &Holder::object);
    t.Field("peer", &Holder::peer);
    t.Field("objects", &Holder::objects);
    t.Field("onHit", &Holder::onHit);
    t.Method("Hit", &Holder::Hit);
    // FindMethod looks methods up by these strings and gives null for a name not listed, such as
    // "Missing".
    t.Method("HitWith", &Holder::HitWith);
  }
};

}  // namespace tf::test
