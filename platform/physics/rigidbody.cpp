// Rigid body component: forces, explosion pushes, sleep state and registration.
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"

namespace tf {

void Rigidbody::Declare(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass);
  t.Field("drag", &Rigidbody::drag);
  t.Field("angularDrag", &Rigidbody::angularDrag);
  t.Field("useGravity", &Rigidbody::useGravity);
  t.Field("isKinematic", &Rigidbody::isKinematic);
}

void Rigidbody::OnEnable() {
  PhysicsWorld* w = GetWorld().GetModule<PhysicsWorld>();
  if (!w) {
    static bool reported = false;
    // The flag is static, so one message covers all bodies in all worlds; the body then simply
    // stays unregistered.
    if (!reported) LogError("physics", "rigid body enabled in a world without physics (call InstallPhysics), " + Owner().Path());
    reported = true;
    return;
  }
  w->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveBody(*this);
}

// Rebuilds mass properties on demand. Comparing mass with massUsed_ catches game code writing the
// public field directly. An unregistered body keeps the values it has.
void Rigidbody::EnsureMass() const {
  if (world_ && (massDirty_ || mass != massUsed_)) world_->RefreshMass(const_cast<Rigidbody&>(*this));
}

glm::mat3 Rigidbody::WorldInverseInertia() const {
  EnsureMass();
  const glm::mat3 r = glm::mat3_cast(Owner().transform.Rotation());
  // The transpose takes a world vector into the body's frame, where the stored inverse inertia
  // applies, and r brings the result back.
  return r * invInertiaLocal_ * glm::transpose(r);
}

Vec3 Rigidbody::WorldCenterOfMass() const {
  EnsureMass();
  const Transform& t = Owner().transform;
  return t.Position() + glm::mat3_cast(t.Rotation()) * comLocal_;
}

void Rigidbody::WakeUp() {
  sleeping_ = false;
  sleepTime_ = 0;
}

void Rigidbody::Sleep() {
  sleeping_ = true;
  velocity = angularVelocity = Vec3(0);
  // Pending pushes are dropped too, so they can't move the body once it wakes.
  force_ = torque_ = Vec3(0);
}

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force: force_ += f; break;
    // Scaled by mass so the later division cancels it: acceleration 3 on mass 2 stores force 6.
    case ForceMode::Acceleration: force_ += f * SafeMass(); break;
    case ForceMode::Impulse: velocity += f / SafeMass(); break;
    case ForceMode::VelocityChange: velocity += f; break;
  }
  WakeUp();
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force: torque_ += t; break;
    // Inverting the inverse inertia gives the inertia, which turns an angular acceleration into a
    // torque.
    case ForceMode::Acceleration: torque_ += glm::inverse(WorldInverseInertia()) * t; break;
    case ForceMode::Impulse: angularVelocity += WorldInverseInertia() * t; break;
    case ForceMode::VelocityChange: angularVelocity += t; break;
  }
  WakeUp();
}

void Rigidbody::AddForceAtPosition(const Vec3& f, const Vec3& position, ForceMode mode) {
  if (isKinematic) return;
  AddForce(f, mode);
  // A push through the centre of mass has no turning part. AddForce has already woken the body.
  const Vec3 arm = position - WorldCenterOfMass();
  // The turning part follows the same mode, so an impulse spins at once and a force over the step.
  const Vec3 t = glm::cross(arm, f);
  switch (mode) {
    case ForceMode::Force: torque_ += t; break;
    case ForceMode::Impulse: angularVelocity += WorldInverseInertia() * t; break;
    case ForceMode::Acceleration: torque_ += t * SafeMass(); break;
    // Here f is a velocity, so mass makes it an impulse first; AddTorque would take t as the spin
    // change itself.
    case ForceMode::VelocityChange: angularVelocity += WorldInverseInertia() * t * SafeMass(); break;
  }
}

void Rigidbody::AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (isKinematic) return;
  const Vec3 com = WorldCenterOfMass();
  Vec3 nearest = com;
  // Without a nearest collider point, distance and push both use the centre of mass, which adds no
  // spin.
  if (!world_ || !world_->BodyClosestPoint(*this, center, nearest)) nearest = com;
  const float dist = glm::distance(nearest, center);
  if (radius > 0 && dist >= radius) return;
  // With radius 10 and distance 4 the push keeps 0.6 of its force.
  const float falloff = radius > 0 ? 1.0f - dist / radius : 1.0f;
  // Only the direction uses the lowered centre, not the falloff. A body 3 units sideways with
  // upwardsModifier 4 is pushed along (3, 4) / 5, mostly upward.
  Vec3 dir = com - (center - kUp * upwardsModifier);
  const float len = glm::length(dir);
  // Straight up when the two points coincide, which also avoids dividing by zero.
  dir = len > 1e-6f ? dir / len : kUp;
  AddForceAtPosition(dir * (force * falloff), nearest, mode);
}

}  // namespace tf
