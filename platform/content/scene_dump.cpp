// Scene dump: objects, transforms and declared fields written through a path-naming FieldWriter.
#include "platform/content/scene_dump.h"

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/layers.h"
#include "platform/core/scene_event.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace tf {

namespace {

// Builds a JSON snapshot by walking live objects and changing none of them. DumpScene starts at
// the world's roots, and DumpObject recurses depth first through the children. Each declared field
// writes itself into a JSON slot, calling back into DumpWriter for references, layer masks and
// events. DumpWriter turns those into paths and names, using the layer table of the object's own
// world.
Json Vec(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }

// Tries the object itself first, then a component, which borrows its owner's path. Anything else,
// null included, gives an empty string.
std::string RefPath(const Object* o) {
  if (const auto* so = dynamic_cast<const SceneObject*>(o)) return so->Path();
  if (const auto* c = dynamic_cast<const Component*>(o)) return c->Owner().Path() + "#" + c->Type().name;
  return {};
}

class DumpWriter final : public FieldWriter {
 public:
  explicit DumpWriter(const Layers& layers) : layers_(layers) {}
  // Null is caught here, so an unset reference reads as JSON null, not as the empty path.
  Json RefToJson(const Object* o) override { return o ? Json(RefPath(o)) : Json(); }
  Json LayerMaskToJson(std::uint32_t bits) override {
    if (bits == 0xffffffffu) return "everything";
    Json names = Json::array();
    // Bits without a layer name keep their index: 0x101, with 0 named "Default" and 8 unnamed,
    // gives ["Default", 8]. A zero mask gives an empty list.
    for (int i = 0; i < Layers::kCount; ++i)
      if (bits >> i & 1u) {
        const std::string& n = layers_.NameOf(i);
        names.push_back(n.empty() ? Json(i) : Json(n));
      }
    return names;
  }
  Json EventToJson(const SceneEvent& e) override {
    Json j = Json::object();
    j["target"] = RefToJson(e.target.GetObject());
    j["method"] = e.method ? Json(e.method->name) : Json();
    switch (e.arg.kind) {
      // No "arg" key is written, which keeps a call without an argument distinct from one passing
      // 0, false or "".
      case ArgKind::None: break;
      case ArgKind::Int: j["arg"] = e.arg.i; break;
      case ArgKind::Float: j["arg"] = e.arg.f; break;
      case ArgKind::String: j["arg"] = e.arg.s; break;
      case ArgKind::Bool: j["arg"] = e.arg.b; break;
    }
    return j;
  }

 private:
  // Borrowed from the world, so a writer must not outlive it; DumpObject keeps its writer on the
  // stack.
  const Layers& layers_;
};

}  // namespace

Json DumpObject(const SceneObject& o) {
  const Layers& layers = o.GetWorld().GetLayers();
  DumpWriter writer(layers);
  Json j = Json::object();
  j["name"] = o.Name();
  j["tag"] = o.Tag();
  const std::string& layer = layers.NameOf(o.Layer());
  j["layer"] = layer.empty() ? Json(o.Layer()) : Json(layer);
  j["activeSelf"] = o.ActiveSelf();
  j["activeInHierarchy"] = o.ActiveInHierarchy();
  const Transform& t = o.transform;
  j["localPosition"] = Vec(t.LocalPosition());
  j["localRotation"] = Vec(t.LocalEuler());
  j["localScale"] = Vec(t.LocalScale());
  j["position"] = Vec(t.Position());
  j["rotation"] = Vec(t.Euler());
  j["scale"] = Vec(t.LossyScale());
  Json comps = Json::array();
  for (const Component* c : o.Components()) {
    Json cj = Json::object();
    cj["type"] = c->Type().name;
    cj["enabled"] = c->Enabled();
    Json fields = Json::object();
    // Indexing creates the slot as null before the write, so a field whose writer sets nothing
    // still appears.
    c->Type().ForEachField([&](const FieldInfo& f) { f.write(fields[f.name], f.In(static_cast<const void*>(c)), writer); });
    cj["fields"] = std::move(fields);
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  Json children = Json::array();
  for (std::size_t i = 0; i < o.ChildCount(); ++i) children.push_back(DumpObject(*o.Child(i)));
  j["children"] = std::move(children);
  return j;
}

Json DumpScene(const World& world) {
  Json objects = Json::array();
  for (const SceneObject* r : world.Roots()) objects.push_back(DumpObject(*r));
  Json j = Json::object();
  j["scene"] = world.SceneName();
  j["objects"] = std::move(objects);
  return j;
}

}  // namespace tf
