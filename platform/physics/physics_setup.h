// Start-up of the physics module: component types for content, and a world's physics system.
#pragma once

namespace tf {

class PhysicsWorld;
class World;

// Adds the collider and rigid-body types to the type registry (once per process is enough).
void RegisterPhysicsTypes();

// Creates the world's physics (owned by the world), runs it in every physics step and makes it
// reachable through world.GetModule<PhysicsWorld>().
PhysicsWorld& InstallPhysics(World& world);

}  // namespace tf
