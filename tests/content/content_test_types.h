// Component types for the content tests: every field kind, event receivers, creation-order probes.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/scene_event.h"
#include "platform/core/world.h"

namespace tf::ctest {

// Supplies components whose fields and methods cover what scene content can name, plus probes that
// show when creation steps run. Each type lists its members in Declare, and RegisterTestTypes
// hands the component types to the registry, which must happen before a scene using them is
// loaded. Receivers keep their calls per instance, while the probes write to one shared journal
// that a test clears before it starts.
enum class Mood { Calm, Angry, Sleepy };

}  // namespace tf::ctest

template <>
struct tf::EnumNames<tf::ctest::Mood> {
  // The entries stand in enumerator order: index 1 is "Angry" and Mood::Angry has the value 1.
  // Change both lists together.
  static constexpr std::array names{"Calm", "Angry", "Sleepy"};
};

namespace tf::ctest {

struct TestMesh {
  std::string name;
  static constexpr const char* kAssetKind = "mesh";
};

// Puts an object reference inside a record. Kitchen holds this record both singly and in a vector,
// so references also have to be found below a component's own fields.
struct Wave {
  TF_RECORD(Wave)
  int count = 0;
  float delay = 0;
  Ref<SceneObject> spawn;
  static void Declare(TypeBuilder<Wave>& t) {
    t.Field("count", &Wave::count);
    t.Field("delay", &Wave::delay);
    t.Field("spawn", &Wave::spawn);
  }
};

// Records every event method call as text.
struct Receiver : Component {
  TF_COMPONENT(Receiver, Component)
 public:
  std::vector<std::string> calls;
  void Ping() { calls.push_back("Ping"); }
  void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
  // std::to_string prints six decimals, so Scale(1.5f) is recorded as "Scale 1.500000".
  void Scale(float f) { calls.push_back("Scale " + std::to_string(f)); }
  void Say(std::string s) { calls.push_back("Say " + s); }
  void Toggle(bool b) { calls.push_back(b ? "Toggle on" : "Toggle off"); }
  static void Declare(TypeBuilder<Receiver>& t) {
    t.Method("Ping", &Receiver::Ping);
    t.Method("Count", &Receiver::Count);
    t.Method("Scale", &Receiver::Scale);
    t.Method("Say", &Receiver::Say);
    t.Method("Toggle", &Receiver::Toggle);
  }
};

// Declares only Shout; the other methods are declared on Receiver, the base named in TF_COMPONENT.
// Shout writes to the inherited list, so calls of both types keep their common order.
struct LoudReceiver : Receiver {
  TF_COMPONENT(LoudReceiver, Receiver)
 public:
  void Shout() { calls.push_back("Shout"); }
  static void Declare(TypeBuilder<LoudReceiver>& t) { t.Method("Shout", &LoudReceiver::Shout); }
};

// One field of every kind content can set.
struct Kitchen : Component {
  TF_COMPONENT(Kitchen, Component)
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string label;
  Vec2 size{0};
  Vec3 offset{0};
  Vec4 weights{0};
  // The first number is w, so this is the identity rotation; four zeros would not be a rotation.
  Quat turn{1, 0, 0, 0};
  Color tint;
  Mood mood = Mood::Calm;
  std::vector<int> numbers;
  std::vector<std::string> words;
  Wave wave;
  std::vector<Wave> waves;
  Ref<SceneObject> other;
  Ref<Receiver> receiver;
  std::vector<Ref<SceneObject>> others;
  TemplateRef bullet;
  LayerMask mask;
  AssetRef<TestMesh> mesh;
  SceneEvent onHit;
  SceneEventList onDone;
  // These strings are the keys that scene text uses under "fields", as in {"other": {"ref":
  // "hub"}}. A new member needs a line here before content can set it.
  static void Declare(TypeBuilder<Kitchen>& t) {
    t.Field("count", &Kitchen::count);
    t.Field("speed", &Kitchen::speed);
    t.Field("flag", &Kitchen::flag);
    t.Field("label", &Kitchen::label);
    t.Field("size", &Kitchen::size);
    t.Field("offset", &Kitchen::offset);
    t.Field("weights", &Kitchen::weights);
    t.Field("turn", &Kitchen::turn);
    t.Field("tint", &Kitchen::tint);
    t.Field("mood", &Kitchen::mood);
    t.Field("numbers", &Kitchen::numbers);
    t.Field("words", &Kitchen::words);
    t.Field("wave", &Kitchen::wave);
    t.Field("waves", &Kitchen::waves);
    t.Field("other", &Kitchen::other);
    t.Field("receiver", &Kitchen::receiver);
    t.Field("others", &Kitchen::others);
    t.Field("bullet", &Kitchen::bullet);
    t.Field("mask", &Kitchen::mask);
    t.Field("mesh", &Kitchen::mesh);
    t.Field("onHit", &Kitchen::onHit);
    t.Field("onDone", &Kitchen::onDone);
  }
};

// Marks one object reference and one component reference as required, so both kinds of reference
// are covered.
struct Needy : Component {
  TF_COMPONENT(Needy, Component)
 public:
  Ref<SceneObject> must;
  Ref<Receiver> mustReceiver;
  static void Declare(TypeBuilder<Needy>& t) {
    t.Field("must", &Needy::must).Required();
    t.Field("mustReceiver", &Needy::mustReceiver).Required();
  }
};

// The static inside an inline function is one object for the whole test program, so lines from an
// earlier test stay until someone clears them.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

// The walk includes inactive objects. It also builds children that a loader left for first use, so
// counting can itself add objects to the world.
inline int CountObjects(const World& w) {
  int n = 0;
  for (const SceneObject* r : w.Roots()) r->ForEachInTree(true, [&](const SceneObject&) { ++n; });
  return n;
}

// At its creation step writes "<object> saw <objects in the scene> peer=<peer's name or none>".
struct OrderProbe : Component {
  TF_COMPONENT(OrderProbe, Component)
 public:
  Ref<SceneObject> peer;
  void OnCreate() override {
    // In a loaded scene of three objects, A with its peer set to B writes "A saw 3 peer=B" if
    // everything existed before the first creation step; a smaller number means the step ran too
    // soon. The null test keeps an unset peer from being dereferenced.
    Journal().push_back(Owner().Name() + " saw " + std::to_string(CountObjects(GetWorld())) +
                        " peer=" + (peer ? peer->Name() : std::string("none")));
  }
  static void Declare(TypeBuilder<OrderProbe>& t) { t.Field("peer", &OrderProbe::peer); }
};

// Inherits the peer and the journal line. Lower orders run first, so its step comes before a plain
// OrderProbe's even if its object stands later in the scene.
struct EarlyProbe : OrderProbe {
  TF_COMPONENT(EarlyProbe, OrderProbe)
 public:
  static void Declare(TypeBuilder<EarlyProbe>& t) { t.ExecutionOrder(-10); }
};

// The counterpart to EarlyProbe: 200 puts its step after those of components with the default
// order.
struct LateProbe : OrderProbe {
  TF_COMPONENT(LateProbe, OrderProbe)
 public:
  static void Declare(TypeBuilder<LateProbe>& t) { t.ExecutionOrder(200); }
};

// Runs again for each ContentTest, so adding a type repeatedly has to work. A component missing
// here is unknown to scene text unless the test adds it itself.
inline void RegisterTestTypes() {
  TypeRegistry::Add(TypeOf<Receiver>());
  TypeRegistry::Add(TypeOf<LoudReceiver>());
  TypeRegistry::Add(TypeOf<Kitchen>());
  TypeRegistry::Add(TypeOf<Needy>());
  TypeRegistry::Add(TypeOf<OrderProbe>());
  TypeRegistry::Add(TypeOf<EarlyProbe>());
  TypeRegistry::Add(TypeOf<LateProbe>());
}

}  // namespace tf::ctest
