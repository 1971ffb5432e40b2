// A world's physics: collider registry, ray and sphere queries, trigger contacts and rigid bodies,
// run once per fixed step after the components' physics steps.
//
// Game code reaches it with GetWorld().GetModule<PhysicsWorld>() once InstallPhysics(world) ran.
// Queries see colliders where the last physics step (or their enabling) placed them.
#pragma once
#include <span>
#include <vector>

#include "platform/core/field_io.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/body_solver.h"
#include "platform/physics/collider_set.h"
#include "platform/physics/layer_collision_matrix.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/trigger_tracker.h"

namespace tf {

class Collider;
class Rigidbody;
class SceneObject;

// Whether a query sees triggers: as the world's settings say, always, or never.
enum class TriggerQuery { UseGlobal, Collide, Ignore };

struct PhysicsRay {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // any length but zero
};

struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};  // facing back along the ray for a ray that starts inside
  float distance = 0;
  Ref<Collider> collider;
  Ref<SceneObject> object;  // the collider's object
};

class PhysicsWorld : public WorldSystem {
 public:
  PhysicsSettings settings;

  // ---- queries ----

  // The nearest collider on `mask` the ray meets within maxDistance. A ray starting inside a
  // collider hits it at distance 0.
  bool Raycast(const PhysicsRay& ray, float maxDistance, LayerMask mask, RaycastHit& hit,
               TriggerQuery triggers = TriggerQuery::UseGlobal) const;
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask, RaycastHit& hit,
               TriggerQuery triggers = TriggerQuery::UseGlobal) const {
    return Raycast(PhysicsRay{origin, direction}, maxDistance, mask, hit, triggers);
  }
  // Whether any collider on `mask` touches the sphere.
  bool CheckSphere(const Vec3& center, float radius, LayerMask mask,
                   TriggerQuery triggers = TriggerQuery::UseGlobal) const;
  // Colliders touching the sphere, up to out.size() of them; returns how many were written.
  int OverlapSphere(const Vec3& center, float radius, LayerMask mask, std::span<Collider*> out,
                    TriggerQuery triggers = TriggerQuery::UseGlobal) const;
  // Clears `out` and appends every collider touching the sphere (allocates only beyond its capacity).
  int OverlapSphere(const Vec3& center, float radius, LayerMask mask, std::vector<Collider*>& out,
                    TriggerQuery triggers = TriggerQuery::UseGlobal) const;

  // ---- layers ----

  void SetLayerCollision(int layerA, int layerB, bool collide) { layers_.Set(layerA, layerB, collide); }
  bool GetLayerCollision(int layerA, int layerB) const { return layers_.Collides(layerA, layerB); }
  // Applies pairs from a layer set-up, named as in `names`; unknown names are reported with `where`.
  bool SetLayerCollisions(std::span<const LayerCollisionPair> pairs, const Layers& names, std::string_view where) {
    return layers_.Apply(pairs, names, where);
  }
  void ResetLayerCollisions() { layers_.Reset(); }

  // ---- the step ----

  void Run(World& world, Phase phase) override;
  // One fixed step of dt seconds: place colliders, move bodies, find and deliver trigger contacts.
  void Step(float dt);

  // ---- inspection and checking ----

  int ColliderCount() const { return colliders_.Count(); }
  const DynamicTree& Tree() const { return colliders_.Tree(); }  // the solid colliders'
  const DynamicTree& TriggerTree() const { return colliders_.TriggerTree(); }
  bool UsesTree() const { return colliders_.UsesTree(); }
  std::size_t TouchingTriggerPairs() const { return triggers_.TouchingCount(); }
  // Scan every collider instead of the tree: slow; the reference the tree is checked against.
  void SetBruteForce(bool on) { colliders_.bruteForce = on; }

  // ---- used by the components ----

  void AddCollider(Collider& c);
  // Room for `colliders` more colliders than there are now, each touching a trigger or two.
  void ReserveColliders(std::size_t colliders) {
    colliders_.Reserve(colliders);
    triggers_.Reserve(2 * colliders);
  }
  void RemoveCollider(Collider& c);
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);
  void RefreshMass(Rigidbody& b);
  // The point of the body's colliders nearest to p; false for a body without colliders.
  bool BodyClosestPoint(const Rigidbody& b, const Vec3& p, Vec3& out) const;
  // Where the physics world placed an enabled collider (placed from its transform now otherwise).
  WorldShape ShapeOf(const Collider& c) const;

 private:
  bool HitTriggers(TriggerQuery q) const {
    return q == TriggerQuery::Collide || (q == TriggerQuery::UseGlobal && settings.queriesHitTriggers);
  }
  void Attach(int slot, Rigidbody& b);
  void Detach(int slot);

  ColliderSet colliders_;
  TriggerTracker triggers_;
  BodySolver bodies_;
  LayerCollisionMatrix layers_;
  mutable bool reportedBadRay_ = false;
};

}  // namespace tf
