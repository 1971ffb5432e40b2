// Rigid body: moves its object under gravity, forces and collisions (dynamic), or follows the
// object's transform and pushes dynamic bodies aside (kinematic).
#pragma once
#include <array>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace tf {

class PhysicsWorld;

// How a force value is applied: Force and Acceleration act over the next physics step (Force is
// divided by the mass); Impulse and VelocityChange change the velocity at once (Impulse is divided
// by the mass).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

template <>
struct EnumNames<ForceMode> {
  static constexpr std::array names{"Force", "Acceleration", "Impulse", "VelocityChange"};
};

class Rigidbody : public Component {
  TF_COMPONENT(Rigidbody, Component)
 public:
  float mass = 1;
  // Fraction of velocity lost per second (linear and angular), as 1 / (1 + drag * dt) per step.
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  // Kinematic bodies are moved by their transform only; switching this off hands the object to
  // the simulation at the next physics step.
  bool isKinematic = false;

  // World units per second, radians per second (world axes). Writing them wakes the body at the
  // next step.
  Vec3 velocity{0};
  Vec3 angularVelocity{0};

  static void Declare(TypeBuilder<Rigidbody>& t);

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
  // A push away from `center`, falling off linearly from full strength at the centre to none at
  // `radius` (measured to the nearest point of the body's colliders; radius <= 0: no falloff).
  // The push points from the centre, lowered by upwardsModifier, toward the body's centre of mass
  // and acts on the body's nearest point, so off-centre pieces also spin.
  void AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  bool IsSleeping() const { return sleeping_; }
  void WakeUp();
  void Sleep();
  // Centre of mass in world space (the object's position for a body without colliders).
  Vec3 WorldCenterOfMass() const;
  bool InPhysicsWorld() const { return slot_ >= 0; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class BodySolver;
  // Mass properties are rebuilt from the colliders when they change.
  void EnsureMass() const;
  float SafeMass() const { return mass > 0 ? mass : 1.0f; }
  glm::mat3 WorldInverseInertia() const;

  PhysicsWorld* world_ = nullptr;
  int slot_ = -1;
  int solverIndex_ = -1;    // place among this step's simulated bodies
  int firstCollider_ = -1;  // collider slots of this body, linked through the physics world
  Vec3 force_{0}, torque_{0};
  bool sleeping_ = false;
  float sleepTime_ = 0;
  bool simulatedLastStep_ = false;
  mutable bool massDirty_ = true;
  mutable float massUsed_ = 0;
  mutable glm::mat3 invInertiaLocal_{1};
  mutable Vec3 comLocal_{0};  // centre of mass relative to the object, in its rotated frame
  mutable float reach_ = 0.5f;  // from the centre of mass to the furthest collider point
};

}  // namespace tf
