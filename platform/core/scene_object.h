// A scene object: name, tag, layer, active flag, transform, components, children.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/pool_containers.h"
#include "platform/core/transform.h"
#include "platform/core/type_info.h"

namespace tf {

class Component;
class World;

class SceneObject : public Object {
 public:
  explicit SceneObject(World& world);
  ~SceneObject() override;

  Transform transform{this};

  World& GetWorld() const { return *world_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string_view n) { name_.assign(n); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string_view t) { tag_.assign(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool ActiveSelf() const { return activeSelf_; }
  // It and every parent are active (templates never are).
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Activation runs creation and enable steps below it at once; deactivation runs disable steps and
  // stops the routines of every object that leaves the active hierarchy.
  void SetActive(bool active);
  bool IsTemplate() const { return isTemplate_; }
  bool Destroyed() const { return destroyPending_; }

  // Hierarchy helpers (children in their fixed order).
  SceneObject* Parent() const;
  std::size_t ChildCount() const { return transform.ChildCount(); }
  SceneObject* Child(std::size_t index) const;
  int RootIndex() const;  // position among the scene roots, or -1
  // "a/b/c" from the scene root, for messages and dumps.
  std::string Path() const;

  const PoolVector<Component*>& Components() const { return components_; }
  Component* GetComponent(const TypeInfo& t) const;
  Component* GetComponentInChildren(const TypeInfo& t, bool includeInactive = false) const;
  Component* GetComponentInParent(const TypeInfo& t) const;
  void GetComponentsInChildren(const TypeInfo& t, std::vector<Component*>& out, bool includeInactive = false) const;

  template <class T>
  T* GetComponent() const {
    return static_cast<T*>(GetComponent(TypeOf<T>()));
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return static_cast<T*>(GetComponentInChildren(TypeOf<T>(), includeInactive));
  }
  template <class T>
  T* GetComponentInParent() const {
    return static_cast<T*>(GetComponentInParent(TypeOf<T>()));
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    ForEachInTree(includeInactive, [&](const SceneObject& o) {
      for (Component* c : o.components_)
        if (IsComponentOf(c, TypeOf<T>())) out.push_back(static_cast<T*>(c));
    });
  }

  // Visits this object and everything below it, depth first in child order.
  template <class F>
  void ForEachInTree(bool includeInactive, F&& fn) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
    fn(*this);
    for (Transform* c : transform.Children()) c->Owner().ForEachInTree(includeInactive, fn);
  }

  void* operator new(std::size_t size);
  void operator delete(void* p, std::size_t size);

 private:
  friend class World;
  friend class Transform;
  static bool IsComponentOf(const Component* c, const TypeInfo& t);
  void AfterReparent();
  void RefreshActive(bool parentActive);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool isTemplate_ = false;
  bool persistent_ = false;
  bool destroyPending_ = false;
  PoolVector<Component*> components_;  // pooled, as the transform's children
};

}  // namespace tf
