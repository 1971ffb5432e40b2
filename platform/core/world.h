// The world: owns the scene's objects and runs the frame in its fixed phase order.
//
// Sections: systems · objects and components · cloning · removal · scenes · the frame
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_io.h"
#include "platform/core/layers.h"
#include "platform/core/pool_allocator.h"
#include "platform/core/random.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/services.h"
#include "platform/core/step_list.h"
#include "platform/core/time.h"

namespace tf {

class Component;
class SceneObject;
class TypeInfo;
class World;

// ---- systems ------------------------------------------------------------------------------------

// The engine modules' hooks into the frame (input, physics, tweens, animators, camera, render).
enum class Phase {
  Input,            // 1: sample touches
  PhysicsStep,      // 3: after the per-physics-step steps of each fixed step
  Motion,           // 6: tweens and path animations
  Animation,        // 6: animators, after tweens
  CameraPlacement,  // 7: after the after-every-frame steps
  Render,           // 8
  Count
};

class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void Run(World& world, Phase phase) = 0;
  // Everything of the old scene is gone; drop what refers to it.
  virtual void OnSceneUnload(World&) {}
};

namespace detail {
std::size_t NextModuleId();
template <class T>
std::size_t ModuleId() {
  static const std::size_t id = NextModuleId();
  return id;
}
}  // namespace detail

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }
  Random& GetRandom() { return random_; }
  Services& GetServices() { return services_; }
  RoutineScheduler& Routines() { return routines_; }
  // The layer names this world's content and physics use (the engine loads the project's).
  Layers& GetLayers() { return layers_; }
  const Layers& GetLayers() const { return layers_; }

  // Per-world engine modules (tween system, physics world...), found by type without a search.
  template <class T>
  void SetModule(T* module) {
    const std::size_t id = detail::ModuleId<T>();
    if (modules_.size() <= id) modules_.resize(id + 1, nullptr);
    modules_[id] = module;
  }
  template <class T>
  T* GetModule() const {
    const std::size_t id = detail::ModuleId<T>();
    return id < modules_.size() ? static_cast<T*>(modules_[id]) : nullptr;
  }

  // The world keeps `system` alive until it is destroyed (after its objects).
  template <class T>
  T& Adopt(std::unique_ptr<T> system) {
    T& ref = *system;
    owned_.push_back(std::move(system));
    return ref;
  }

  // Systems of one phase run in ascending `order`.
  void AddSystem(Phase phase, WorldSystem* system, int order = 0);
  void RemoveSystem(WorldSystem* system);

  // ---- objects and components ----

  SceneObject* CreateObject(std::string_view name, SceneObject* parent = nullptr);
  // Adds a component; outside a load its creation step runs at once if the object is active.
  Component* AddComponent(SceneObject& object, const TypeInfo& type);
  template <class T>
  T* AddComponent(SceneObject& object) {
    return static_cast<T*>(AddComponent(object, TypeOf<T>()));
  }
  const std::vector<SceneObject*>& Roots() const { return roots_; }
  // The first active object with this tag, searched over the scene in hierarchy order.
  SceneObject* FindWithTag(std::string_view tag) const;
  // Objects kept here are templates: outside the hierarchy, never updated, never drawn.
  SceneObject& TemplateStore() { return *templateStore_; }
  SceneObject* MakeTemplate(std::string_view name);

  // While loading, creation steps wait; EndLoad runs them across every new component in execution
  // order (stable within one order), then enable steps follow each creation step.
  void BeginLoad();
  void EndLoad();
  bool Loading() const { return loadDepth_ > 0; }

  // ---- cloning ----

  // Deep copy of `original` and everything below it. Under `parent` (null: scene root) the clone
  // keeps the original's local placement. Creation steps run inside the call.
  SceneObject* Clone(const SceneObject& original, SceneObject* parent = nullptr);
  // As above, placed at a world position and rotation.
  SceneObject* Clone(const SceneObject& original, const Vec3& position, const Quat& rotation,
                     SceneObject* parent = nullptr);

  // Sets memory aside for `count` clones of `original` alive at once, so a level that asks at
  // load for the clones it will make (enemies, bullets, effects) reaches the heap no more while it
  // plays. Requests add up until the scene unloads. Only memory: no object, id or draw is spent
  // (the measuring clone is a template, never created, and removed at once). At most 4,096 a call.
  // Clones to be made under `parent` get room in its list of children (else among the roots).
  void ReserveClones(const SceneObject& original, std::size_t count, SceneObject* parent = nullptr);

  // ---- removal ----

  // Takes effect at the end of the frame (or after `delay` seconds, at the end of that frame).
  void Destroy(SceneObject* object, float delay = 0);
  void Destroy(Component* component, float delay = 0);
  // At once. Only outside a frame (tests, tools, unloading): during a frame use Destroy().
  void DestroyNow(SceneObject* object);

  // ---- scenes ----

  using SceneLoader = std::function<bool(World&, const std::string& name)>;
  // `replacesScene`: the loader builds the new scene beside the current one and unloads the
  // current one itself (UnloadScene with the new roots spared) once the new one is complete, so a
  // scene that cannot be loaded leaves the current one as it was. Otherwise LoadSceneNow unloads
  // the current scene before calling the loader.
  void SetSceneLoader(SceneLoader loader, bool replacesScene = false) {
    sceneLoader_ = std::move(loader);
    loaderReplacesScene_ = replacesScene;
  }
  // Loads at the end of the current frame: the old scene and its routines end first.
  void RequestSceneLoad(std::string_view name);
  // Loads `name` in place of the current scene now (start-up, tests). False if loading failed.
  bool LoadSceneNow(const std::string& name);
  // Unloads everything except objects kept across scenes and the roots (scene or template roots)
  // in `spare`: those of a scene that replaces this one.
  void UnloadScene(const std::vector<Ref<SceneObject>>& spare = {});
  const std::string& SceneName() const { return sceneName_; }
  // Keeps a root object (and its tree) alive across scene loads.
  void KeepAcrossScenes(SceneObject* root);
  // Counts completed scene loads; tests use it to see a reload happened.
  int SceneLoadCount() const { return sceneLoads_; }

  // ---- children built on first use ----
  // A loader may leave the children of an inactive object unbuilt until something needs them:
  // the object's activation or any look at its children, which then calls the builder first.
  // A scene keeps most of its content switched off (every level but one): this skips building it.
  using ChildrenBuilder = std::function<void(SceneObject&)>;
  void SetChildrenBuilder(ChildrenBuilder builder) { childrenBuilder_ = std::move(builder); }
  void DeferChildren(SceneObject& o);
  // Builds them now if they are still owed (Transform's child accessors call it).
  void BuildDeferredChildren(SceneObject& o);

  // ---- the frame ----

  // Runs one frame of `dt` seconds (capped at Time::maxDeltaTime), all phases in order, then the
  // scene load it requested.
  void Frame(float dt);
  // The same frame in two halves, for a caller that looks at the finished frame before the scene
  // it asked for replaces it: StepFrame runs the phases, LoadRequestedScene performs the load.
  void StepFrame(float dt);
  bool SceneLoadRequested() const { return scenePending_; }
  const std::string& RequestedScene() const { return pendingScene_; }
  // False when a load was requested and failed (the current scene then stays).
  bool LoadRequestedScene();
  bool InFrame() const { return inFrame_; }

  // Internal to core: lifecycle bookkeeping.
  void ActivateComponents(SceneObject& o);
  void DeactivateComponents(SceneObject& o);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void AddRoot(SceneObject* o);
  void RemoveRoot(SceneObject* o);

 private:
  void CreateComponent(Component& c);
  void RunFirstFrameSteps();
  void RunPhysics();
  void RunSystems(Phase p);
  void ProcessRemovals();
  void DestroyTree(SceneObject* o);
  static void ListBuiltTree(SceneObject& o, std::vector<SceneObject*>& out);
  void DestroyComponentNow(Component* c);
  void RecycleObject(SceneObject* o);
  void DropFromQueues(Component* c);
  // Out of every list, then its memory back to the pool.
  void FreeComponent(Component* c);
  SceneObject* CloneTree(const SceneObject& src, SceneObject* parent);
  void CopyComponents(const SceneObject& src);

  Time time_;
  Random random_;
  Services services_;
  RoutineScheduler routines_;
  Layers layers_;
  double physicsAccumulator_ = 0;

  struct SystemEntry {
    Phase phase;
    int order;
    WorldSystem* system;
  };
  std::vector<SystemEntry> systems_;
  std::vector<SystemEntry> pendingSystems_;
  bool runningSystems_ = false;
  std::vector<void*> modules_;
  std::vector<std::unique_ptr<WorldSystem>> owned_;

  std::vector<SceneObject*> roots_;
  SceneObject* templateStore_ = nullptr;
  std::vector<SceneObject*> spareObjects_;  // recycled for clones

  StepList frameSteps_, physicsSteps_, lateSteps_;
  std::vector<Component*> firstFrameQueue_, firstFrameScratch_;
  std::vector<Component*> loadCreated_;  // awaiting creation at EndLoad
  std::vector<std::size_t> loadMarks_;
  int loadDepth_ = 0;
  std::vector<SceneObject*> destroyScratch_;

  struct Removal {
    RefBase target;
    bool isComponent;
    double at;
  };
  std::vector<Removal> removals_, removalScratch_;

  // Clone scratch, kept to avoid allocating per clone.
  CloneMap cloneMap_;
  std::vector<std::pair<const SceneObject*, SceneObject*>> cloneObjects_;
  std::vector<std::pair<const Component*, Component*>> cloneComponents_;
  // What ReserveClones set aside for this scene, in all.
  PoolDemand reserved_;
  std::size_t reservedObjects_ = 0, reservedComponents_ = 0;
  std::vector<std::pair<const TypeInfo*, std::size_t>> reservedRoom_;  // clones by component type

  SceneLoader sceneLoader_;
  bool loaderReplacesScene_ = false;
  std::string sceneName_, pendingScene_;
  bool scenePending_ = false;
  int sceneLoads_ = 0;
  ChildrenBuilder childrenBuilder_;
  bool inFrame_ = false;
  bool unloading_ = false;  // a scene is being unloaded: its objects' spares give their memory back
};

}  // namespace tf
