// Physics type registration and installation into a world.
#include "platform/physics/physics_setup.h"

#include <memory>

#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace tf {

// Registers the physics component types and gives a world its physics system. InstallPhysics
// creates the PhysicsWorld, hands its ownership to the world, then adds it to the physics step and
// publishes it as a module.
void RegisterPhysicsTypes() {
  TypeRegistry::Add(TypeOf<BoxCollider>());
  TypeRegistry::Add(TypeOf<SphereCollider>());
  TypeRegistry::Add(TypeOf<CapsuleCollider>());
  TypeRegistry::Add(TypeOf<Rigidbody>());
}

PhysicsWorld& InstallPhysics(World& world) {
  // A second call returns the same instance, so the system is not added to the step twice.
  if (PhysicsWorld* existing = world.GetModule<PhysicsWorld>()) return *existing;
  PhysicsWorld& p = world.Adopt(std::make_unique<PhysicsWorld>());
  world.AddSystem(Phase::PhysicsStep, &p);
  world.SetModule<PhysicsWorld>(&p);
  return p;
}

}  // namespace tf
