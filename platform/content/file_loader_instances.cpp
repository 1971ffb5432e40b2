// Reading instance entries: a copy of a template's tree with its root's properties replaced and
// field overrides addressed by child path and component type.
#include <algorithm>

#include "platform/content/file_loader.h"
#include "platform/content/load_session.h"
#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace tf {

using namespace std::string_view_literals;  // member names as views (see file_loader.cpp)

// Builds an object from an instance entry: clones the template's tree, gives the copy the entry's
// id and properties, applies its overrides, then adds the entry's own children. Overrides run
// before BuildChildren, so their paths reach what the template brought, not the children this
// entry adds. object_, component_, field_ and loc_ say where a message belongs, so they must be
// right before a step that can report. Without a usable template the result is null and only the
// id is kept.
SceneObject* FileLoader::BuildInstance(const Json& e, SceneObject* parent, std::uint32_t parentPath) {
  const Json& inst = e["instance"];
  std::string name = inst.is_string() ? inst.get<std::string>() : "Object";
  if (auto n = e.find("name"sv); n != e.end() && n->is_string()) name = n->get<std::string>();
  std::uint32_t path = AddPath(parentPath, name);
  object_ = path;
  CheckKeys(e, {"instance", "name", "id", "tag", "layer", "active", "position", "rotation", "scale", "overrides",
                "children"});
  // A bad name is reported but does not stop the instance. One that is not a string falls back to
  // the template's name, and '/' is refused because override keys split child paths on it.
  if (auto n = e.find("name"sv); n != e.end() && (!n->is_string() || name.find('/') != std::string::npos)) {
    Step s(*this, "name");
    field_ = "name";
    Error(n->is_string() ? "object names cannot contain '/'" : "expected a string");
    field_.clear();
  }
  SceneObject* tmpl = nullptr;
  {
    Step s(*this, "instance");
    field_ = "instance";
    if (!inst.is_string()) {
      Error("expected a template name");
    } else {
      const auto r = session_.loader.AcquireTemplate(session_, inst.get<std::string>(), true);
      if (r.status == ContentLoader::TemplateStatus::Ok)
        tmpl = r.root;
      else
        Error(TemplateProblem(inst.get<std::string>(), r));
    }
    field_.clear();
  }
  if (!tmpl) {
    ReserveId(e, false);
    return nullptr;
  }

  SceneObject* o = session_.world.Clone(*tmpl, parent);
  AfterRootCreated(o, parent);
  // The clone carries its template root's own name. An unnamed instance of "crate" whose root is
  // called "Box" began with a path for crate, and gets a second one for Box so later messages name
  // the real object.
  if (e.contains("name"sv)) {
    o->SetName(name);
  } else if (o->Name() != name) {
    path = AddPath(parentPath, o->Name());
    object_ = path;
  }
  RegisterId(e, o, false);
  ReadObjectProperties(e, *o);
  if (auto ov = e.find("overrides"sv); ov != e.end()) ApplyOverrides(*ov, *o, path);
  object_ = path;
  component_ = {};
  BuildChildren(e, *o, path);
  return o;
}

void FileLoader::ApplyOverrides(const Json& overrides, SceneObject& root, std::uint32_t rootPath) {
  Step s(*this, "overrides");
  if (!overrides.is_object()) {
    field_ = "overrides";
    Error("expected an object of \"[child/path/]Type.field\": value");
    field_.clear();
    return;
  }
  std::vector<std::pair<const void*, const FieldInfo*>> done;
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    const std::string& key = it.key();
    Step k(*this, key);
    object_ = rootPath;
    component_ = {};
    field_ = key;
    // Cutting at the last '/' first lets child names contain dots: "left/arm/Light.range" gives
    // the path "left/arm" and the rest "Light.range", whose first dot, at 5, parts type from
    // field.
    const std::size_t slash = key.rfind('/');
    const std::string_view childPath = slash == std::string::npos ? std::string_view() : std::string_view(key).substr(0, slash);
    const std::string_view rest = slash == std::string::npos ? std::string_view(key) : std::string_view(key).substr(slash + 1);
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) {
      Error("an override key is \"[child/path/]Type.field\"");
      continue;
    }
    SceneObject* target = &root;
    std::uint32_t targetPath = rootPath;
    for (std::size_t at = 0; target && at < childPath.size();) {
      std::size_t end = childPath.find('/', at);
      if (end == std::string_view::npos) end = childPath.size();
      const std::string_view seg = childPath.substr(at, end - at);
      SceneObject* next = nullptr;
      for (std::size_t i = 0; i < target->ChildCount() && !next; ++i)
        if (target->Child(i)->Name() == seg) next = target->Child(i);
      if (!next) Error("no child \"" + std::string(seg) + "\" under \"" + paths_[targetPath] + "\"");
      else targetPath = AddPath(targetPath, seg);
      target = next;
      at = end + 1;
    }
    if (!target) continue;
    object_ = targetPath;
    component_ = rest.substr(0, dot);
    field_ = std::string(rest.substr(dot + 1));
    const TypeInfo* type = TypeRegistry::Find(component_);
    if (!type || !type->isComponent) {
      Error("unknown component type");
      continue;
    }
    Component* comp = target->GetComponent(*type);
    if (!comp) {
      Error("the object has no " + type->name);
      continue;
    }
    const FieldInfo* f = comp->Type().FindField(field_);
    if (!f) {
      Error("unknown field");
      continue;
    }
    const void* slot = f->In(static_cast<const void*>(comp));
    // JSON keys are unique within an object, so a repeat means two spellings reached one field, as
    // "Light.range" and "/Light.range" do: both have an empty child path.
    if (std::find(done.begin(), done.end(), std::make_pair(slot, f)) != done.end()) {
      Error("overridden twice");
      continue;
    }
    done.emplace_back(slot, f);
    ReadField(*f, it.value(), *comp);
    // An override may put null where the template had a reference, so this one field is queued for
    // CheckRequired, which looks after references are resolved.
    if (f->required && f->isSet) required_.push_back({comp, f, targetPath, loc_});
  }
  field_.clear();
  component_ = {};
}

}  // namespace tf
