// Type lookup, the type registry and event-started routines.
#include "platform/core/type_info.h"

#include <map>

#include "platform/core/component.h"

namespace tf {

// Finds fields and methods by name along the base chain and keeps the process-wide register of
// types. Name lookups start at the most derived type, so its declaration hides a base's of the
// same name, while ForEachField visits bases first. The register holds pointers only, so added
// types must stay alive.
const char* ArgKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "an integer";
    case ArgKind::Float: return "a number";
    case ArgKind::String: return "a string";
    case ArgKind::Bool: return "a boolean";
  }
  return "?";
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const MethodInfo& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
  if (base) base->ForEachField(fn);
  for (const FieldInfo& f : fields) fn(f);
}

namespace {
struct RegistryState {
  // The transparent comparator lets Find search by string view without building a string.
  std::map<std::string, const TypeInfo*, std::less<>> byName;
  std::vector<const TypeInfo*> all;
};
// Created on first use, so it is ready even for calls made during static initialisation.
RegistryState& Registry() {
  static RegistryState r;
  return r;
}
}  // namespace

void TypeRegistry::Add(const TypeInfo& t) {
  auto& r = Registry();
  auto [it, inserted] = r.byName.emplace(t.name, &t);
  // The first type added under a name stays; later ones are ignored in both containers.
  if (inserted) r.all.push_back(&t);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto& r = Registry();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

const std::vector<const TypeInfo*>& TypeRegistry::All() { return Registry().all; }

namespace detail {
// The header only forward-declares Component, so its templates start routines through this
// function.
void StartRoutineFromEvent(Component* c, Routine&& r) { c->StartRoutine(std::move(r)); }
}  // namespace detail

}  // namespace tf
