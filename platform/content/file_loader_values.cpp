// The file loader's FieldReader side: references, templates, layers, assets and events, and the
// second pass that resolves references by id once the whole file exists.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/content/file_loader.h"
#include "platform/content/load_session.h"
#include "platform/core/component.h"
#include "platform/core/layers.h"
#include "platform/core/scene_event.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace tf {

using namespace std::string_view_literals;  // member names as views (see file_loader.cpp)

namespace {
// Turns JSON values into field values in two passes. The Read methods check a value's form and
// store templates, layer masks and assets at once, but queue references and events with the slot
// to fill and the place to name in messages. Finish then shares ids with the owed content, if
// there is any, and has it build the parts that are referred to, before it resolves references,
// then events, and checks required fields. A slot that fails to resolve goes into failedFields_,
// so the last step adds no second message. The queues hold raw pointers, so components and JSON
// must stay in place until Finish ends.
const Json* Member(const Json& j, const char* key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}
// {"key": "string"} and nothing else.
const std::string* SingleString(const Json& j, const char* key) {
  const Json* v = j.is_object() && j.size() == 1 ? Member(j, key) : nullptr;
  return v && v->is_string() ? &v->get_ref<const std::string&>() : nullptr;
}
}  // namespace

// ---- values read at once or queued --------------------------------------------------------------

bool FileLoader::ReadRef(const Json& j, RefBase& out, const TypeInfo* componentType) {
  if (j.is_null()) {
    out.Reset();
    return true;
  }
  // An object field may name a template: the object is then that template's tree, to copy.
  if (!componentType && j.is_object() && j.contains("template"sv)) return ReadTemplate(j, out);
  const std::string* id = SingleString(j, "ref");
  if (!id) {
    Error(componentType ? "expected a reference {\"ref\": \"id\"} or null"
                        : "expected a reference {\"ref\": \"id\"}, a template {\"template\": \"name\"} or null");
    return false;
  }
  // Resolved after the whole file exists, so references may point forward.
  refs_.push_back({&out, componentType, *id, Here()});
  // True only means the form is right. An unknown id or a wrong type shows up in ResolveRefs, and
  // until then this method leaves the slot as it was.
  return true;
}

bool FileLoader::ReadTemplate(const Json& j, RefBase& out) {
  if (j.is_null()) {
    out.Reset();
    return true;
  }
  const std::string* name = SingleString(j, "template");
  if (!name) {
    Error("expected a template {\"template\": \"name\"} or null");
    return false;
  }
  // Acquired at once rather than queued: a template is found by its name through the loader, not
  // by an id in this file.
  const auto r = session_.loader.AcquireTemplate(session_, *name, false);
  if (r.status != ContentLoader::TemplateStatus::Ok) {
    Error(TemplateProblem(*name, r));
    return false;
  }
  out.Reset(r.root);
  return true;
}

bool FileLoader::ReadLayerMask(const Json& j, std::uint32_t& out) {
  if (j.is_string() && j.get_ref<const std::string&>() == "everything") {
    out = 0xffffffffu;
    return true;
  }
  if (j.is_string() && j.get_ref<const std::string&>() == "nothing") {
    out = 0;
    return true;
  }
  if (!j.is_array()) {
    Error("expected a list of layer names, \"everything\" or \"nothing\"");
    return false;
  }
  // Each name sets the bit of its layer's index, so layers 0 and 3 give 1 | 8 = 9, and an empty
  // list gives 0 as "nothing" does. An unknown name fails the read, but the loop goes on so that
  // one load reports them all.
  std::uint32_t bits = 0;
  bool ok = true;
  for (const Json& e : j) {
    const int layer = e.is_string() ? session_.world.GetLayers().IndexOf(e.get_ref<const std::string&>()) : -1;
    if (layer < 0) {
      Error(e.is_string() ? "unknown layer \"" + e.get<std::string>() + "\"" : "expected layer names");
      ok = false;
      continue;
    }
    bits |= 1u << layer;
  }
  out = bits;
  return ok;
}

bool FileLoader::ReadAsset(const Json& j, std::string_view kind, const void*& out) {
  if (j.is_null()) {
    out = nullptr;
    return true;
  }
  if (!j.is_string()) {
    Error("expected a " + std::string(kind) + " name");
    return false;
  }
  out = session_.loader.Assets().Find(kind, j.get_ref<const std::string&>());
  if (!out) {
    Error("unknown " + std::string(kind) + " \"" + j.get<std::string>() + "\"");
    return false;
  }
  return true;
}

bool FileLoader::ReadEvent(const Json& j, SceneEvent& out) {
  // Cleared first, so a null or refused event leaves an empty one and not what the slot held
  // before, such as a value cloned from a template.
  out = SceneEvent{};
  if (j.is_null()) return true;
  if (!j.is_object()) {
    Error("expected an event {\"target\": {\"ref\": id}, \"method\": name, \"arg\": value}");
    return false;
  }
  bool ok = true;
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "target" && it.key() != "type" && it.key() != "method" && it.key() != "arg") {
      Error("unknown event key \"" + it.key() + "\"");
      ok = false;
    }
  const Json* target = Member(j, "target");
  if (!target || !SingleString(*target, "ref")) {
    Error("an event needs \"target\": {\"ref\": \"id\"}");
    ok = false;
  }
  const Json* type = Member(j, "type");
  if (type && !type->is_string()) {
    Error("an event's \"type\" is a component type name");
    ok = false;
  }
  const Json* method = Member(j, "method");
  if (!method || !method->is_string()) {
    Error("an event needs \"method\": the name of a registered method");
    ok = false;
  }
  // ResolveEvent reads the target, type and method strings without checking their form again, so
  // only an event that passed every test above may be queued.
  if (ok) events_.push_back({&out, &j, Here()});
  return ok;
}


// ---- second pass ----------------------------------------------------------------------------------

void FileLoader::Finish() {
  if (owed_) {
    // What this file made is known to the parts built later; references into parts still owed
    // build those parts now.
    for (const auto& [id, t] : ids_) owed_->ids[id] = {RefBase(t.object), t.isComponent};
    for (std::size_t i = 0; i < refs_.size(); ++i) BuildOwedFor(refs_[i].id);
    for (std::size_t i = 0; i < events_.size(); ++i)
      BuildOwedFor((*events_[i].eventJson)["target"]["ref"].get_ref<const std::string&>());
  }
  // The order matters: a queued reference is not in its slot before ResolveRefs, and both
  // resolvers add to the failedFields_ that CheckRequired consults.
  ResolveRefs();
  ResolveEvents();
  CheckRequired();
}

void FileLoader::BuildOwedFor(const std::string& id) {
  if (ids_.count(id) || owed_->ids.count(id)) return;
  auto it = owed_->owedIds.find(id);
  if (it == owed_->owedIds.end()) return;
  const std::size_t part = it->second;
  // The part number is copied out first because erasing ends `it`. Erasing before the build means
  // that a search for the same id during it finds nothing owed and does not start the part again.
  owed_->owedIds.erase(it);
  if (SceneObject* o = owed_->parts[part].object.Get()) session_.world.BuildDeferredChildren(*o);
}

// Looks among this file's ids first, then among those of the owed content. False means the id is
// unknown; true with a null object means its entry was broken or its object is gone, and the
// resolvers then stay silent instead of calling it dangling.
bool FileLoader::FindId(const std::string& id, IdTarget& out) const {
  if (auto it = ids_.find(id); it != ids_.end()) {
    out = it->second;
    return true;
  }
  if (!owed_) return false;
  auto it = owed_->ids.find(id);
  if (it == owed_->ids.end()) return false;
  out = {it->second.target.GetObject(), it->second.isComponent};  // null once destroyed: nothing to point at
  return true;
}

// An object field given a component's id takes the owner, and a component field given an object's
// id takes that object's component of the wanted type. isComponent decides which static_cast is
// valid, so it must match what was registered.
void FileLoader::ResolveRefs() {
  for (const PendingRef& p : refs_) {
    IdTarget found{};
    const IdTarget* t = FindId(p.id, found) ? &found : nullptr;
    Object* target = nullptr;
    if (!t) {
      Report(p.place, "dangling reference: nothing has id \"" + p.id + "\"");
    } else if (!t->object) {
      // Its entry is broken and reported.
    } else if (!p.type) {
      // An object field given a component's id means that component's object.
      target = t->isComponent ? &static_cast<Component*>(t->object)->Owner() : t->object;
    } else if (t->isComponent) {
      auto* c = static_cast<Component*>(t->object);
      if (c->Type().IsA(*p.type))
        target = c;
      else
        Report(p.place, "\"" + p.id + "\" is a " + c->Type().name + ", expected " + p.type->name);
    } else {
      target = static_cast<SceneObject*>(t->object)->GetComponent(*p.type);
      if (!target) Report(p.place, "object \"" + p.id + "\" has no " + p.type->name);
    }
    if (target)
      p.slot->Reset(target);
    else
      failedFields_.push_back(p.slot);
  }
}

void FileLoader::ResolveEvents() {
  for (const PendingEvent& p : events_)
    if (!ResolveEvent(p)) failedFields_.push_back(p.slot);
}

// Narrows the event down in steps: named type, target, component, method, argument. The slot is
// written only after all of them hold, so a failure leaves the empty event that ReadEvent put
// there.
bool FileLoader::ResolveEvent(const PendingEvent& p) {
  const Json& eventJson = *p.eventJson;
  const std::string& id = eventJson["target"]["ref"].get_ref<const std::string&>();
  const TypeInfo* named = nullptr;
  if (const Json* type = Member(eventJson, "type")) {
    named = TypeRegistry::Find(type->get_ref<const std::string&>());
    if (!named || !named->isComponent) {
      Report(p.place, "event target type \"" + type->get<std::string>() + "\" is not a component type");
      return false;
    }
  }
  IdTarget found{};
  const IdTarget* t = FindId(id, found) ? &found : nullptr;
  if (!t) {
    Report(p.place, "dangling event target: nothing has id \"" + id + "\"");
    return false;
  }
  if (!t->object) return false;  // its entry is broken and reported
  Component* c = nullptr;
  if (t->isComponent) {
    c = static_cast<Component*>(t->object);
    if (named && !c->Type().IsA(*named)) {
      Report(p.place, "event target \"" + id + "\" is a " + c->Type().name + ", not " + named->name);
      return false;
    }
  } else {
    // An object's id does not say which component is meant, so "type" is needed here; with a
    // component's id it is optional and only has to agree.
    if (!named) {
      Report(p.place, "event target \"" + id + "\" is an object: name its component with \"type\"");
      return false;
    }
    c = static_cast<SceneObject*>(t->object)->GetComponent(*named);
    if (!c) {
      Report(p.place, "event target object \"" + id + "\" has no " + named->name);
      return false;
    }
  }
  const std::string& methodName = eventJson["method"].get_ref<const std::string&>();
  const MethodInfo* m = c->Type().FindMethod(methodName);
  const std::string what = c->Type().name + "." + methodName;
  if (!m) {
    Report(p.place, c->Type().name + " has no event method \"" + methodName + "\"");
    return false;
  }
  const Json* a = Member(eventJson, "arg");
  // An explicit null counts as no argument: it suits a method that takes none and fails for the
  // other kinds.
  if (a && a->is_null()) a = nullptr;
  EventArg arg;
  arg.kind = m->arg;
  bool fits = true;
  switch (m->arg) {
    case ArgKind::None: fits = !a; break;
    // Both limits are tested before the cast, since converting a double outside int's range is
    // undefined. 3.0 passes as 3, 3.5 fails the floor test and 3000000000 is above 2147483647.
    case ArgKind::Int:
      // A whole number written as 3.0 is still an integer, as for integer fields.
      if (a && a->is_number() && std::floor(a->get<double>()) == a->get<double>() &&
          a->get<double>() >= std::numeric_limits<int>::min() && a->get<double>() <= std::numeric_limits<int>::max())
        arg.i = static_cast<int>(a->get<double>());
      else
        fits = false;
      break;
    // Integers count as numbers too, so 2 arrives as 2.0.
    case ArgKind::Float:
      if (a && a->is_number()) arg.f = a->get<float>();
      else fits = false;
      break;
    case ArgKind::String:
      if (a && a->is_string()) arg.s = a->get<std::string>();
      else fits = false;
      break;
    case ArgKind::Bool:
      if (a && a->is_boolean()) arg.b = a->get<bool>();
      else fits = false;
      break;
  }
  if (!fits) {
    Report(p.place, what + " takes " + ArgKindName(m->arg) + (m->arg == ArgKind::None ? "" : " as \"arg\""));
    return false;
  }
  p.slot->target = c;
  p.slot->method = m;
  p.slot->arg = std::move(arg);
  return true;
}

void FileLoader::CheckRequired() {
  for (const RequiredCheck& r : required_) {
    auto check = [&](const FieldInfo& f) {
      if (!f.required || !f.isSet) return;
      const void* slot = f.In(static_cast<const void*>(r.component));
      if (f.isSet(slot)) return;
      // Matched by the slot's address: a required reference that was dangling has its message
      // already and is not also called missing.
      if (std::find(failedFields_.begin(), failedFields_.end(), slot) != failedFields_.end()) return;
      Report(r.object, r.component->Type().name, f.name, r.json, "missing required reference");
    };
    if (r.field)
      check(*r.field);
    else
      r.component->Type().ForEachField(check);
  }
}

}  // namespace tf
