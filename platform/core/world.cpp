// The world's object lifecycle, cloning, removal, scene switching and frame loop.
#include "platform/core/world.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/stable_order.h"

namespace tf {

// Runs a world of scene objects: creates, clones and removes them with their components, switches
// scenes and steps the frame. A new component enters its step lists at once, but its frame,
// physics and late steps are skipped until it is live and its first-frame step has run. Creation
// leads to enabling, which queues that first-frame step for the next pass. During a load, creation
// waits in a shared list until the outermost EndLoad. Removals requested through Destroy are
// queued and carried out last in the frame, so the phases before them can keep their pointers;
// scene switches wait until the frame is over.
World::World() : routines_(time_), frameSteps_(0), physicsSteps_(1), lateSteps_(2) {
  templateStore_ = new SceneObject(*this);
  templateStore_->SetName("(templates)");
  // The store is not put in roots_, so scene searches and unloading by root pass it by.
  // CreateObject copies isTemplate_ from the parent, which is how everything made below it stays
  // inactive.
  templateStore_->activeSelf_ = false;
  templateStore_->isTemplate_ = true;
  templateStore_->persistent_ = true;
}

World::~World() {
  // Destroy steps run below, and a DestroyNow made from one would be turned into a queued removal
  // if the world still counted as in a frame.
  inFrame_ = false;
  routines_.StopEverything();
  while (!roots_.empty()) DestroyTree(roots_.back());
  while (templateStore_->ChildCount()) DestroyTree(templateStore_->Child(templateStore_->ChildCount() - 1));
  // Destroyed trees end up in spareObjects_, so the spares are freed after both tree loops.
  // Systems outlive all of this because disable steps may still call them, as ParticleEffect does
  // to unregister.
  delete templateStore_;
  for (SceneObject* o : spareObjects_) delete o;
  systems_.clear();
  while (!owned_.empty()) owned_.pop_back();  // last installed goes first
}

// Ids are dense from 0 and shared by all worlds, so each one can serve directly as an index into a
// world's modules_.
std::size_t detail::NextModuleId() {
  static std::size_t next = 0;
  return next++;
}

// ---- systems ----------------------------------------------------------------------------------------

void World::AddSystem(Phase phase, WorldSystem* system, int order) {
  if (runningSystems_) {
    // Installed by a system while systems run: joins after this phase, never twice in it.
    pendingSystems_.push_back(SystemEntry{phase, order, system});
    return;
  }
  // Equal orders are stepped over, so installation order decides ties: adding order 0 to a phase
  // holding 0, 0, 5 puts the new system third.
  auto it = systems_.begin();
  while (it != systems_.end() && (it->phase < phase || (it->phase == phase && it->order <= order))) ++it;
  systems_.insert(it, SystemEntry{phase, order, system});
}

// Drops the system's entries in systems_ for every phase it was installed in.
void World::RemoveSystem(WorldSystem* system) {
  systems_.erase(std::remove_if(systems_.begin(), systems_.end(), [&](const SystemEntry& e) { return e.system == system; }),
                 systems_.end());
}

void World::RunSystems(Phase p) {
  runningSystems_ = true;
  for (std::size_t i = 0; i < systems_.size(); ++i)
    if (systems_[i].phase == p) systems_[i].system->Run(*this, p);
  // Cleared before the pending entries are added, otherwise AddSystem would queue them again.
  runningSystems_ = false;
  if (!pendingSystems_.empty()) {
    std::vector<SystemEntry> pending;
    pending.swap(pendingSystems_);
    for (const SystemEntry& e : pending) AddSystem(e.phase, e.system, e.order);
  }
}

// ---- objects and components -------------------------------------------------------------------------

SceneObject* World::CreateObject(std::string_view name, SceneObject* parent) {
  // Reuses the most recently recycled object if there is one. RecycleObject has already reset it,
  // so only its handle, name and place in the hierarchy need setting.
  SceneObject* o;
  if (!spareObjects_.empty()) {
    o = spareObjects_.back();
    spareObjects_.pop_back();
    o->AcquireHandle();
  } else {
    o = new SceneObject(*this);
  }
  o->name_.assign(name);
  if (parent) {
    o->transform.parent_ = &parent->transform;
    parent->transform.children_.push_back(&o->transform);
    o->isTemplate_ = parent->isTemplate_;
    // A child of an inactive parent or of a template starts inactive, so components added to it
    // are not created until it is activated.
    o->activeInHierarchy_ = parent->activeInHierarchy_ && !o->isTemplate_;
  } else {
    roots_.push_back(o);
    o->activeInHierarchy_ = true;
  }
  return o;
}

SceneObject* World::MakeTemplate(std::string_view name) { return CreateObject(name, templateStore_); }

void World::AddRoot(SceneObject* o) {
  // Detaching or reparenting code may pass any object here; the template store must never become a
  // scene root, and the search below keeps a root from being listed twice.
  if (o == templateStore_) return;
  if (std::find(roots_.begin(), roots_.end(), o) == roots_.end()) roots_.push_back(o);
}

void World::RemoveRoot(SceneObject* o) {
  auto it = std::find(roots_.begin(), roots_.end(), o);
  if (it != roots_.end()) roots_.erase(it);
}

Component* World::AddComponent(SceneObject& o, const TypeInfo& type) {
  if (!type.create) {
    LogError("core", "AddComponent of " + std::string(type.name) + " at " + o.Path() +
                         ": the type cannot be made (abstract or not default-constructible); add a concrete type");
    return nullptr;
  }
  Component* c = type.create();
  c->object_ = &o;
  c->type_ = &type;
  // Listed on the object and in the step lists before any creation step runs, so that step already
  // finds the component in place. FreeComponent undoes these entries using the same type flags and
  // execution order.
  o.components_.push_back(c);
  if (type.steps & kStepFrame) frameSteps_.Add(c, type.executionOrder);
  if (type.steps & kStepPhysics) physicsSteps_.Add(c, type.executionOrder);
  if (type.steps & kStepLate) lateSteps_.Add(c, type.executionOrder);
  if (Loading())
    loadCreated_.push_back(c);
  else if (o.activeInHierarchy_)
    CreateComponent(*c);
  return c;
}

void World::CreateComponent(Component& c) {
  if (c.created_ || c.destroying_) return;
  // Set before the call, so a creation step that activates its own object does not create the
  // component twice.
  c.created_ = true;
  c.OnCreate();
  // Checked after OnCreate because that step may have disabled the component, deactivated the
  // object or destroyed it.
  if (c.enabled_ && c.object_->activeInHierarchy_ && !c.destroying_) EnableComponent(c);
}

void World::EnableComponent(Component& c) {
  if (c.live_ || !c.created_) return;
  c.live_ = true;
  c.OnEnable();
  // The first-frame step runs once in a component's life. The queuedStart_ test keeps a component
  // that is switched off and on before that step from being queued twice, and startSlot_ remembers
  // its place for DropFromQueues.
  if (!c.started_ && !c.queuedStart_) {
    c.queuedStart_ = true;
    c.startSlot_ = static_cast<std::int32_t>(firstFrameQueue_.size());
    firstFrameQueue_.push_back(&c);
  }
}

void World::DisableComponent(Component& c) {
  if (!c.live_) return;
  // Cleared before the step, so a nested disable from OnDisable returns at once. A queued
  // first-frame entry stays where it is; RunFirstFrameSteps discards it if the component is still
  // off by then.
  c.live_ = false;
  c.OnDisable();
}

void World::ActivateComponents(SceneObject& o) {
  // Indexed because an enable or creation step may add components and move the array. The active
  // state is tested again for each one, as a step may switch the object off halfway.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i];
    if (!o.activeInHierarchy_) return;
    if (c->destroying_) continue;
    if (!c->created_) {
      // During a load the component already waits in loadCreated_, and EndLoad creates it in
      // execution order.
      if (!Loading()) CreateComponent(*c);
    } else if (c->enabled_) {
      EnableComponent(*c);
    }
  }
}

void World::DeactivateComponents(SceneObject& o) {
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i];
    DisableComponent(*c);
    // Routines are stopped even for a component that was already disabled and so had no disable
    // step to run.
    routines_.StopAll(*c);
  }
}

void World::BeginLoad() {
  // The mark is usually 0. It is higher when a creation step inside EndLoad's loop starts a load
  // of its own while the outer entries are still in the list.
  loadMarks_.push_back(loadCreated_.size());
  ++loadDepth_;
}

void World::EndLoad() {
  if (loadDepth_ == 0) {
    LogError("core", "EndLoad without a BeginLoad; pair every EndLoad with World::BeginLoad");
    return;
  }
  const std::size_t mark = loadMarks_.back();
  loadMarks_.pop_back();
  --loadDepth_;
  if (loadDepth_ > 0) return;  // the outermost load creates everything
  // Only the entries from mark to end belong to this load. Say 3 components wait and the first
  // one's creation step clones an object with 2: that load gets mark 3, sorts and creates entries
  // 3 and 4, and shrinks the list back to 3, after which the outer loop goes on at index 1.
  const std::size_t end = loadCreated_.size();
  StableSortByKey(loadCreated_, mark, end, [](const Component* c) { return c->type_->executionOrder; });
  for (std::size_t i = mark; i < end; ++i) {
    Component* c = loadCreated_[i];
    // Components on inactive objects leave the list uncreated; ActivateComponents creates them
    // when their object is switched on.
    if (c->object_->activeInHierarchy_) CreateComponent(*c);
  }
  loadCreated_.resize(mark);
}

SceneObject* World::FindWithTag(std::string_view tag) const {
  for (SceneObject* r : roots_) {
    SceneObject* found = nullptr;
    r->ForEachInTree(false, [&](const SceneObject& o) {
      // The visitor has no way to end the walk, so later matches are ignored to keep the first in
      // hierarchy order.
      if (!found && o.CompareTag(tag)) found = const_cast<SceneObject*>(&o);
    });
    if (found) return found;
  }
  return nullptr;
}

// ---- cloning ------------------------------------------------------------------------------------------

SceneObject* World::CloneTree(const SceneObject& src, SceneObject* parent) {
  SceneObject* o = CreateObject(src.name_, parent);
  o->tag_ = src.tag_;
  o->layer_ = src.layer_;
  o->activeSelf_ = src.activeSelf_;
  // Worked out directly, without running any activation. The parent's value must be final before
  // its children are cloned, since each child reads it here.
  o->activeInHierarchy_ = o->activeSelf_ && (parent ? parent->activeInHierarchy_ : true) && !o->isTemplate_;
  o->transform.SetLocalPlacement(src.transform.LocalPosition(), src.transform.LocalRotation(), src.transform.LocalScale());
  cloneObjects_.emplace_back(&src, o);
  cloneMap_.Add(&src, o);
  for (Transform* c : src.transform.Children()) CloneTree(c->Owner(), o);
  return o;
}

namespace {
void CopyFields(const TypeInfo* t, void* dst, const void* src, const CloneMap& map) {
  // Walks from the concrete type up through its bases, so inherited fields are copied too.
  // Undeclared members keep the values the new component was made with.
  for (; t; t = t->base)
    for (const FieldInfo& f : t->fields) f.copy(f.In(dst), f.In(src), map);
}
}  // namespace

SceneObject* World::Clone(const SceneObject& original, SceneObject* parent) {
  // Holding a load open keeps creation steps out of the copying below. They may call Clone
  // themselves, which would overwrite the shared clone scratch.
  BeginLoad();
  cloneMap_.Clear();
  cloneObjects_.clear();
  cloneComponents_.clear();
  SceneObject* root = CloneTree(original, parent);
  for (auto& [src, dst] : cloneObjects_) {
    for (Component* c : src->components_) {
      if (c->destroying_) continue;
      Component* n = AddComponent(*dst, *c->type_);
      n->enabled_ = c->enabled_;
      cloneMap_.Add(c, n);
      cloneComponents_.emplace_back(c, n);
    }
  }
  cloneMap_.Seal();
  // A second pass, because a field may refer to any object or component of the tree: all of them
  // must exist and be in the sealed map before the first field is copied.
  for (auto& [src, dst] : cloneComponents_) CopyFields(src->type_, dst, src, cloneMap_);
  EndLoad();
  return root;
}

SceneObject* World::Clone(const SceneObject& original, const Vec3& position, const Quat& rotation, SceneObject* parent) {
  // Placed before its creation steps run, so they see the final placement.
  BeginLoad();
  SceneObject* root = Clone(original, parent);
  root->transform.SetPositionAndRotation(position, rotation);
  EndLoad();
  return root;
}

void World::ReserveClones(const SceneObject& original, std::size_t count, SceneObject* parent) {
  // A count past any real level (a level number at the top of its range asks for billions of
  // enemies) sets aside no more than this: the rest come from the heap, as they would without.
  constexpr std::size_t kMostClones = 4096;
  count = std::min(count, kMostClones);
  if (count == 0) return;
  // One clone under the template store measures the pool memory a clone takes: templates are
  // never created, so no creation step, draw or registration happens; only the storage those
  // steps would make is added by hand. Spare objects are kept aside meanwhile, so the tally sees
  // a clone made of fresh ones.
  std::vector<SceneObject*> spares;
  spares.swap(spareObjects_);
  PoolDemand one;
  PoolAllocator::BeginTally(one);
  const std::size_t awaiting = loadCreated_.size();
  SceneObject* probe = Clone(original, templateStore_);
  // Inside a load, the probe's components would wait for its end; they go with the probe.
  loadCreated_.resize(awaiting);
  std::size_t objects = 0, components = 0;
  probe->ForEachInTree(true, [&](const SceneObject& o) {
    ++objects;
    for (Component* c : o.components_) {
      c->MakeStorage();
      ++components;
      auto room = std::find_if(reservedRoom_.begin(), reservedRoom_.end(), [c](const auto& r) { return r.first == c->type_; });
      if (room == reservedRoom_.end()) room = reservedRoom_.insert(room, {c->type_, 0});
      room->second += count;
      c->ReserveRoom(room->second);
      const unsigned s = c->type_->steps;
      if (s & kStepFrame) frameSteps_.Reserve(c->type_->executionOrder, count);
      if (s & kStepPhysics) physicsSteps_.Reserve(c->type_->executionOrder, count);
      if (s & kStepLate) lateSteps_.Reserve(c->type_->executionOrder, count);
    }
  });
  PoolAllocator::EndTally();
  DestroyTree(probe);
  // The probe's objects go under the old spares, which are handed out in the order they had.
  spareObjects_.insert(spareObjects_.end(), spares.begin(), spares.end());
  reserved_.Add(one, count);
  PoolAllocator::Reserve(reserved_);
  reservedObjects_ += objects * count;
  reservedComponents_ += components * count;
  HandleTable::Reserve(HandleTable::LiveCount() + reservedObjects_ + reservedComponents_);
  spareObjects_.reserve(reservedObjects_);
  if (parent)
    parent->transform.children_.reserve(parent->transform.children_.size() + count);
  else
    roots_.reserve(roots_.size() + count);
  firstFrameQueue_.reserve(firstFrameQueue_.size() + reservedComponents_);
  firstFrameScratch_.reserve(firstFrameQueue_.capacity());
  removals_.reserve(removals_.size() + count);
  removalScratch_.reserve(removals_.capacity());
  // A routine or so per component of every clone, besides those running now.
  routines_.Reserve(routines_.LiveCount() + reservedComponents_);
}

// ---- removal ------------------------------------------------------------------------------------------

void World::Destroy(SceneObject* object, float delay) {
  if (!object || object == templateStore_) return;
  // The target is held by reference, so one that is gone by the due time is skipped. The delay
  // counts in scaled game time: 2 seconds asked for at time 10 falls due at the end of the first
  // frame to reach 12. Negative delays count as 0.
  removals_.push_back({RefBase(object), false, time_.time + std::max(0.0f, delay)});
}

void World::Destroy(Component* component, float delay) {
  if (!component) return;
  removals_.push_back({RefBase(component), true, time_.time + std::max(0.0f, delay)});
}

void World::DestroyNow(SceneObject* object) {
  if (!object || object == templateStore_) return;
  if (inFrame_) {
    // The frame's traversal may be standing on it: removed at the end of the frame instead.
    LogError("core", "DestroyNow during a frame at " + object->Path() + "; use World::Destroy");
    Destroy(object);
    return;
  }
  DestroyTree(object);
}

void World::ProcessRemovals() {
  // Working on a swapped-out list lets destroy steps call Destroy safely for the iteration: their
  // requests land in removals_ and wait for the next pass.
  removalScratch_.swap(removals_);
  removals_.clear();
  for (const Removal& r : removalScratch_) {
    // The small tolerance lets a removal go through when summed frame times fall just short of the
    // due time.
    if (r.at > time_.time + 1e-6) {
      removals_.push_back(r);
      continue;
    }
    Object* o = r.target.GetObject();
    if (!o) continue;
    if (r.isComponent)
      DestroyComponentNow(static_cast<Component*>(o));
    else
      DestroyTree(static_cast<SceneObject*>(o));
  }
  removalScratch_.clear();
  // Compacted once after the whole batch, when no step list is being walked.
  frameSteps_.Compact();
  physicsSteps_.Compact();
  lateSteps_.Compact();
}

void World::ListBuiltTree(SceneObject& o, std::vector<SceneObject*>& out) {
  // Depth first in child order, as ForEachInTree, but children still owed by the loader are never
  // built: nothing of them exists yet.
  o.transform.deferredChildren_ = false;
  out.push_back(&o);
  for (Transform* c : o.transform.children_) ListBuiltTree(c->Owner(), out);
}

void World::DestroyTree(SceneObject* root) {
  // A destroy step may ask for a tree that is already coming down; the mark is reset when the
  // object is recycled.
  if (root->destroyPending_) return;
  // Disable steps and routine stops first, then destroy steps, then the memory: a destroy step may
  // still look at its siblings.
  destroyScratch_.clear();
  ListBuiltTree(*root, destroyScratch_);
  for (SceneObject* o : destroyScratch_) {
    o->destroyPending_ = true;
    for (Component* c : o->components_) {
      DisableComponent(*c);
      routines_.StopAll(*c);
      c->destroying_ = true;
    }
  }
  for (SceneObject* o : destroyScratch_)
    for (Component* c : o->components_)
      if (c->created_) c->OnDestroy();
  // Only the root needs unlinking, as everything below it is recycled along with it.
  if (root->transform.parent_)
    root->transform.Detach();
  else
    RemoveRoot(root);
  // Children are recycled before parents.
  for (std::size_t i = destroyScratch_.size(); i-- > 0;) {
    SceneObject* o = destroyScratch_[i];
    for (Component* c : o->components_) FreeComponent(c);
    RecycleObject(o);
  }
  destroyScratch_.clear();
}

void World::DestroyComponentNow(Component* c) {
  if (c->destroying_) return;
  DisableComponent(*c);
  routines_.StopAll(*c);
  c->destroying_ = true;
  if (c->created_) c->OnDestroy();
  auto& v = c->object_->components_;
  // Taken out of the object before the memory goes, so the object never lists a deleted component.
  v.erase(std::find(v.begin(), v.end(), c));
  FreeComponent(c);
}

void World::FreeComponent(Component* c) {
  const unsigned s = c->type_->steps;
  if (s & kStepFrame) frameSteps_.Remove(c, c->type_->executionOrder);
  if (s & kStepPhysics) physicsSteps_.Remove(c, c->type_->executionOrder);
  if (s & kStepLate) lateSteps_.Remove(c, c->type_->executionOrder);
  // Must come before the delete, or the first-frame queue would keep a dangling pointer.
  DropFromQueues(c);
  delete c;
}

void World::DropFromQueues(Component* c) {
  // Removals happen outside the first-frame phase, so the slot indexes the live queue.
  const auto slot = static_cast<std::size_t>(c->startSlot_);
  // The slot is blanked, not erased, so the startSlot_ of later entries stays right. An unqueued
  // component's -1 turns into a huge index and fails the bounds check.
  if (c->queuedStart_ && slot < firstFrameQueue_.size() && firstFrameQueue_[slot] == c) firstFrameQueue_[slot] = nullptr;
}

void World::RecycleObject(SceneObject* o) {
  // The handle is given up on recycling and a new one acquired on reuse, so the object's next life
  // has its own.
  o->ReleaseHandle();
  if (unloading_) {
    // Spares removed in play keep their vectors, so the next clone of the same kind allocates
    // nothing. Those of an unloaded scene give them back: at the next load they take any role,
    // and the capacity of every role a spare ever had would grow the heap level after level.
    decltype(o->components_)().swap(o->components_);
    decltype(o->transform.children_)().swap(o->transform.children_);
    decltype(o->name_)().swap(o->name_);
  }
  o->components_.clear();
  o->transform.children_.clear();
  o->transform.deferredChildren_ = false;
  o->transform.parent_ = nullptr;
  o->transform.SetLocalPlacement(Vec3(0), Quat(1, 0, 0, 0), Vec3(1));
  o->name_.clear();
  o->tag_.assign("Untagged");
  o->layer_ = 0;
  o->activeSelf_ = true;
  o->activeInHierarchy_ = false;
  o->isTemplate_ = false;
  o->persistent_ = false;
  o->destroyPending_ = false;
  spareObjects_.push_back(o);
}

// ---- children built on first use ------------------------------------------------------------------

void World::DeferChildren(SceneObject& o) { o.transform.deferredChildren_ = true; }

void World::BuildDeferredChildren(SceneObject& o) {
  if (!o.transform.deferredChildren_) return;
  o.transform.deferredChildren_ = false;  // first, so the builder's own looks do not come back here
  if (childrenBuilder_) childrenBuilder_(o);
}

// ---- scenes -------------------------------------------------------------------------------------------

void World::RequestSceneLoad(std::string_view name) {
  // Only the name is stored, so the last request before the load wins.
  pendingScene_.assign(name);
  scenePending_ = true;
}

void World::KeepAcrossScenes(SceneObject* root) {
  if (!root) return;
  while (root->Parent()) root = root->Parent();
  // Marked on the topmost ancestor because UnloadScene tests the flag on roots alone.
  root->persistent_ = true;
}

void World::UnloadScene(const std::vector<Ref<SceneObject>>& spare) {
  if (inFrame_) {
    LogError("core", "UnloadScene during a frame; use World::RequestSceneLoad");
    return;
  }
  // A few dozen roots against a few dozen spared: a plain search, once per scene load.
  const auto spared = [&spare](const SceneObject* o) {
    return std::any_of(spare.begin(), spare.end(), [o](const Ref<SceneObject>& r) { return r.Get() == o; });
  };
  unloading_ = true;
  for (std::size_t i = roots_.size(); i-- > 0;) {
    if (i >= roots_.size()) continue;
    if (!roots_[i]->persistent_ && !spared(roots_[i])) DestroyTree(roots_[i]);
  }
  for (std::size_t i = templateStore_->ChildCount(); i-- > 0;) {
    if (i >= templateStore_->ChildCount()) continue;
    if (SceneObject* t = templateStore_->Child(i); !spared(t)) DestroyTree(t);
  }
  unloading_ = false;
  removals_.clear();
  reserved_.Clear();
  reservedRoom_.clear();
  reservedObjects_ = reservedComponents_ = 0;
  for (auto& s : systems_) s.system->OnSceneUnload(*this);
  sceneName_.clear();
}

bool World::LoadSceneNow(const std::string& name) {
  if (inFrame_) {
    LogError("core", "LoadSceneNow(\"" + name + "\") during a frame; use World::RequestSceneLoad");
    RequestSceneLoad(name);
    return false;
  }
  if (!sceneLoader_) {
    LogError("scene", "no scene loader set, cannot load \"" + name + "\"");
    return false;
  }
  if (!loaderReplacesScene_) UnloadScene();
  if (!sceneLoader_(*this, name)) return false;
  sceneName_ = name;
  ++sceneLoads_;
  return true;
}

// ---- the frame --------------------------------------------------------------------------------------

void World::RunFirstFrameSteps() {
  // Components enabled by these steps join the emptied queue and get their first-frame step next
  // frame.
  firstFrameScratch_.swap(firstFrameQueue_);
  firstFrameQueue_.clear();
  StableSortByKey(firstFrameScratch_, 0, firstFrameScratch_.size(),
                  [](const Component* c) { return c ? c->type_->executionOrder : 0; });
  for (std::size_t i = 0; i < firstFrameScratch_.size(); ++i) {
    Component* c = firstFrameScratch_[i];
    if (!c) continue;
    c->queuedStart_ = false;
    c->startSlot_ = -1;
    if (c->started_ || c->destroying_) continue;
    // With queuedStart_ already cleared above, the next EnableComponent can queue it again.
    if (!c->live_) continue;  // re-queued by its next enable step
    c->started_ = true;
    c->OnFirstFrame();
  }
  firstFrameScratch_.clear();
}

void World::RunPhysics() {
  physicsAccumulator_ += time_.frameDeltaTime;
  const double step = time_.fixedDeltaTime;
  // Fixed steps use up the frame time and the rest carries over: with a step of 0.02, a frame of
  // 0.05 runs two steps and leaves 0.01. The tolerance keeps rounding from pushing a due step into
  // the next frame.
  while (physicsAccumulator_ + 1e-9 >= step) {
    physicsAccumulator_ -= step;
    time_.deltaTime = time_.fixedDeltaTime;
    time_.fixedTime += step;
    physicsSteps_.ForEach([](Component* c) {
      if (c->live_ && c->started_) c->OnPhysicsStep();
    });
    RunSystems(Phase::PhysicsStep);
  }
}

void World::Frame(float dt) {
  StepFrame(dt);
  LoadRequestedScene();
}

bool World::LoadRequestedScene() {
  if (!scenePending_) return true;
  scenePending_ = false;
  return LoadSceneNow(pendingScene_);
}

void World::StepFrame(float dt) {
  inFrame_ = true;
  // The cap applies before the scale: dt 0.5 with a maximum of 0.1 and a scale of 0.5 gives 0.05.
  // Negative dt counts as 0.
  const float d = std::min(std::max(dt, 0.0f), time_.maxDeltaTime) * time_.timeScale;
  time_.frameDeltaTime = d;
  time_.deltaTime = d;
  time_.time += d;
  ++time_.frameCount;

  RunSystems(Phase::Input);
  RunFirstFrameSteps();
  RunPhysics();
  // RunPhysics leaves the fixed step in deltaTime, so the frame's own value is put back for the
  // steps that follow.
  time_.deltaTime = d;
  frameSteps_.ForEach([](Component* c) {
    if (c->live_ && c->started_) c->OnFrame();
  });
  routines_.ResumeDue();
  RunSystems(Phase::Motion);
  RunSystems(Phase::Animation);
  lateSteps_.ForEach([](Component* c) {
    if (c->live_ && c->started_) c->OnLateFrame();
  });
  RunSystems(Phase::CameraPlacement);
  RunSystems(Phase::Render);
  routines_.ResumeEndOfFrame();
  // Still inside the frame, so a DestroyNow from a destroy step is queued instead of starting a
  // second DestroyTree over the shared scratch list.
  ProcessRemovals();
  inFrame_ = false;
}

}  // namespace tf
