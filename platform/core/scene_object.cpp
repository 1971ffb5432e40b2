// Scene object activation, hierarchy helpers and component lookup.
#include "platform/core/scene_object.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/pool_allocator.h"
#include "platform/core/world.h"

namespace tf {

// Keeps each object's effective active state in step with its parents and finds components in the
// tree. SetActive and AfterReparent both end in RefreshActive, which works out the state from the
// parent's, walks down the children and has the world run the component steps. Lookups pass over
// components being destroyed. Tree lookups can also leave out inactive branches, but templates are
// searched even though they are never active.
SceneObject::SceneObject(World& world) : world_(&world) {}
SceneObject::~SceneObject() = default;

void* SceneObject::operator new(std::size_t size) { return PoolAllocator::Allocate(size); }
void SceneObject::operator delete(void* p, std::size_t size) { PoolAllocator::Free(p, size); }

SceneObject* SceneObject::Parent() const {
  return transform.Parent() ? &transform.Parent()->Owner() : nullptr;
}

SceneObject* SceneObject::Child(std::size_t index) const {
  Transform* t = transform.Child(index);
  return t ? &t->Owner() : nullptr;
}

int SceneObject::RootIndex() const {
  if (transform.Parent()) return -1;
  const auto& roots = world_->Roots();
  auto it = std::find(roots.begin(), roots.end(), this);
  return it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
}

std::string SceneObject::Path() const {
  std::string p = name_;
  for (const SceneObject* o = Parent(); o; o = o->Parent()) p = o->name_ + "/" + p;
  return p;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const SceneObject* parent = Parent();
  // A root counts as having an active parent. Under an inactive parent the result stays false, so
  // only the object's own flag changes and no steps run.
  RefreshActive(parent ? parent->activeInHierarchy_ : true);
}

void SceneObject::RefreshActive(bool parentActive) {
  const SceneObject* parent = Parent();
  // The flag is read from the parent, so a parent must be refreshed before its children; the walk
  // below keeps that order.
  isTemplate_ = (parent && parent->isTemplate_) || this == &world_->TemplateStore();
  const bool now = parentActive && activeSelf_ && !isTemplate_;
  if (now == activeInHierarchy_) {
    // Template flag may still have changed below (children still owed get it when built).
    if (!now)
      for (Transform* c : transform.children_) c->Owner().RefreshActive(false);
    return;
  }
  // Children still owed are built while this object is inactive, so they come out as any
  // inactive child does and are then activated in tree order below.
  if (now) world_->BuildDeferredChildren(*this);
  // Set before any component step runs: a step that calls SetActive(false) then sees a real change
  // and deactivates the object, which ends the loop below.
  activeInHierarchy_ = now;
  if (now) {
    world_->ActivateComponents(*this);
    // A creation or enable step may have switched this object off again.
    for (std::size_t i = 0; i < transform.ChildCount() && activeInHierarchy_; ++i)
      transform.Child(i)->Owner().RefreshActive(activeInHierarchy_);
  } else {
    world_->DeactivateComponents(*this);
    for (std::size_t i = 0; i < transform.ChildCount(); ++i) transform.Child(i)->Owner().RefreshActive(false);
  }
}

// Expects the new parent link to be in place and the object to be off the root list already, as
// SetParent leaves it.
void SceneObject::AfterReparent() {
  const SceneObject* parent = Parent();
  if (!parent) world_->AddRoot(this);
  RefreshActive(parent ? parent->activeInHierarchy_ : true);
}

// Derived types match too, and null entries are tolerated.
bool SceneObject::IsComponentOf(const Component* c, const TypeInfo& t) {
  return c && !c->destroying_ && c->Type().IsA(t);
}

Component* SceneObject::GetComponent(const TypeInfo& t) const {
  for (Component* c : components_)
    if (IsComponentOf(c, t)) return c;
  return nullptr;
}

Component* SceneObject::GetComponentInChildren(const TypeInfo& t, bool includeInactive) const {
  // Nothing below an inactive object is active, so the whole branch can be cut here.
  if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
  if (Component* c = GetComponent(t)) return c;
  for (Transform* ch : transform.Children())
    if (Component* c = ch->Owner().GetComponentInChildren(t, includeInactive)) return c;
  return nullptr;
}

// The search starts at this object itself and ignores active state.
Component* SceneObject::GetComponentInParent(const TypeInfo& t) const {
  for (const SceneObject* o = this; o; o = o->Parent())
    if (Component* c = o->GetComponent(t)) return c;
  return nullptr;
}

void SceneObject::GetComponentsInChildren(const TypeInfo& t, std::vector<Component*>& out, bool includeInactive) const {
  out.clear();
  ForEachInTree(includeInactive, [&](const SceneObject& o) {
    for (Component* c : o.components_)
      if (IsComponentOf(c, t)) out.push_back(c);
  });
}

}  // namespace tf
