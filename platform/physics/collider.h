// Base of the collider components: a shape in the object's local space that takes part in ray and
// overlap queries, trigger contacts and rigid-body collisions while enabled and active.
#pragma once
#include "platform/core/component.h"
#include "platform/physics/world_shape.h"

namespace tf {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
  TF_COMPONENT(Collider, Component)
 public:
  Vec3 center{0};
  // Triggers report contacts instead of stopping rigid bodies.
  bool isTrigger = false;
  // Surface response for rigid bodies: friction is averaged between the two colliders, the
  // larger bounciness of the two is used.
  float friction = 0.6f;
  float bounciness = 0;

  static void Declare(TypeBuilder<Collider>& t);

  ShapeKind Kind() const { return kind_; }
  // The authored numbers of this collider's shape.
  ShapeParams Params() const;
  // The shape placed by the object's current transform.
  WorldShape ComputeShape() const;
  PhysicsAabb Bounds() const { return BoundsOf(ComputeShape()); }
  Vec3 ClosestPoint(const Vec3& p) const { return tf::ClosestPoint(ComputeShape(), p); }
  // The rigid body this collider moves with (on its object or a parent), if that body is in use.
  Rigidbody* AttachedRigidbody() const;
  bool InPhysicsWorld() const { return slot_ >= 0; }

  void OnEnable() override;
  void OnDisable() override;
  void ReserveRoom(std::size_t count) override;

 protected:
  explicit Collider(ShapeKind kind) : kind_(kind) {}

 private:
  friend class PhysicsWorld;
  ShapeKind kind_;
  PhysicsWorld* world_ = nullptr;
  int slot_ = -1;
};

}  // namespace tf
