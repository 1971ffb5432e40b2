// Base of every component: lifecycle steps, enabled flag, routines, access to its object.
#pragma once
#include <cstdint>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/type_info.h"

// Declares a component type's name and base inside its class body.
#define TF_COMPONENT(Type, BaseType)               \
 public:                                           \
  static constexpr const char* kTypeName = #Type; \
  using Base = BaseType;

namespace tf {

class SceneObject;
class Transform;
class World;
class Collider;

// Steps are called by the world in the order of the frame; each is optional. A type that
// overrides OnFrame, OnPhysicsStep, OnLateFrame or OnTriggerContact joins that step's list.
class Component : public Object {
 public:
  static constexpr const char* kTypeName = "Component";
  using Base = void;

  Component() = default;
  ~Component() override;

  // After a content file set the fields, whether or not the object is active: fills in what the
  // fields leave to the world (a default asset), so the object reads the same before its creation.
  virtual void OnLoaded() {}
  // Creation step: on scene load or clone, or when the object is first activated.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  // Runs once, at the start of the first frame after creation in which it is active and enabled.
  virtual void OnFirstFrame() {}
  virtual void OnFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnLateFrame() {}
  // A trigger overlap that began this physics step, with the other collider.
  virtual void OnTriggerContact(Collider& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Makes the storage its creation step would make, and nothing else: called on the measuring
  // clone of World::ReserveClones, which never runs creation steps.
  virtual void MakeStorage() {}
  // Room for `count` more of its kind than there are now in the lists of the systems it joins
  // when enabled; called by World::ReserveClones on the measuring clone, with every clone of this
  // type reserved since the scene loaded.
  virtual void ReserveRoom(std::size_t /*count*/) {}

  SceneObject& Owner() const { return *object_; }
  Transform& GetTransform() const;
  World& GetWorld() const;
  const TypeInfo& Type() const { return *type_; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool Created() const { return created_; }
  // The before-the-first-frame step has run: per-step calls reach it from now on.
  bool Started() const { return started_; }

  // Components on the same object / in the hierarchy, as SceneObject offers.
  template <class T>
  T* GetComponent() const;

  // Runs the routine at once up to its first wait; it then lives on this component's object until
  // it ends, is stopped, or the object is deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle h);
  void StopAllRoutines();

  // Components come and go with clones; their memory is recycled by the pool.
  void* operator new(std::size_t size);
  void operator delete(void* p, std::size_t size);

 private:
  friend class World;
  friend class SceneObject;
  friend class RoutineScheduler;
  friend class StepList;

  SceneObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;     // creation step ran
  bool started_ = false;     // before-the-first-frame step ran
  bool queuedStart_ = false; // waiting in the first-frame list
  bool live_ = false;        // enable step ran and disable has not: receives per-step calls once started
  bool destroying_ = false;
  std::int32_t firstRoutine_ = -1;  // routines owned by this component (intrusive list)
  std::int32_t stepSlot_[3] = {-1, -1, -1};  // place in the frame, physics and late step lists
  std::int32_t startSlot_ = -1;              // place in the first-frame queue while queued
};

namespace detail {

template <class T>
unsigned DetectSteps() {
  unsigned s = 0;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>; }) s |= kStepFrame;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>; }) s |= kStepPhysics;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>; }) s |= kStepLate;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::OnTriggerContact), void (Component::*)(Collider&)>; }) s |= kStepTrigger;
  return s;
}

template <class T>
void FillComponentInfo(TypeInfo& info) {
  info.isComponent = true;
  if constexpr (!std::is_same_v<T, Component>) {
    static_assert(std::is_base_of_v<Component, typename T::Base> || std::is_same_v<typename T::Base, Component>,
                  "a component type names its base class as `using Base = ...;`");
    info.base = &TypeOf<typename T::Base>();
    info.steps = DetectSteps<T>();
  }
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) info.create = []() -> Component* { return new T(); };
}

}  // namespace detail

}  // namespace tf

#include "platform/core/scene_object.h"

namespace tf {
template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}
}  // namespace tf
