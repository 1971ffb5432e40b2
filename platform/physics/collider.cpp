// Collider registration with the world's physics and shape placement.
#include "platform/physics/collider.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace tf {

void Collider::Declare(TypeBuilder<Collider>& t) {
  t.Field("center", &Collider::center);
  t.Field("isTrigger", &Collider::isTrigger);
  t.Field("friction", &Collider::friction);
  t.Field("bounciness", &Collider::bounciness);
}

// The casts rely on kind_, which each subclass constructor fixes, so a new subclass must not pass
// a kind whose class it is not. Fields the kind does not use keep their ShapeParams defaults.
ShapeParams Collider::Params() const {
  ShapeParams p;
  p.center = center;
  switch (kind_) {
    case ShapeKind::Box: p.size = static_cast<const BoxCollider*>(this)->size; break;
    case ShapeKind::Sphere: p.radius = static_cast<const SphereCollider*>(this)->radius; break;
    case ShapeKind::Capsule: {
      const auto* c = static_cast<const CapsuleCollider*>(this);
      p.radius = c->radius;
      p.height = c->height;
      p.direction = static_cast<std::int32_t>(c->direction);
      break;
    }
  }
  return p;
}

// Computed afresh on each call, so it follows the transform even before the physics world has
// placed the collider again.
WorldShape Collider::ComputeShape() const { return MakeWorldShape(kind_, Params(), Owner().transform.LocalToWorld()); }

Rigidbody* Collider::AttachedRigidbody() const {
  Rigidbody* b = Owner().GetComponentInParent<Rigidbody>();
  // A body that is found but not in the physics world gives null; the search does not continue
  // further up.
  return b && b->InPhysicsWorld() ? b : nullptr;
}

void Collider::ReserveRoom(std::size_t count) {
  if (PhysicsWorld* w = GetWorld().GetModule<PhysicsWorld>()) w->ReserveColliders(count);
}

void Collider::OnEnable() {
  PhysicsWorld* w = GetWorld().GetModule<PhysicsWorld>();
  if (!w) {
    static bool reported = false;  // once: every collider of a scene would say the same
    if (!reported) LogError("physics", "collider enabled in a world without physics (call InstallPhysics), " + Owner().Path());
    reported = true;
    return;
  }
  w->AddCollider(*this);
}

void Collider::OnDisable() {
  // world_ is still null if OnEnable found no physics module, and then there is nothing to remove.
  if (world_) world_->RemoveCollider(*this);
}

}  // namespace tf
