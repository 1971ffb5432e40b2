// Rigid-body simulation: forces, contacts against colliders, impulses, integration and sleep.
#pragma once
#include <vector>

#include "platform/physics/body_contacts.h"
#include "platform/physics/collider_set.h"
#include "platform/physics/layer_collision_matrix.h"
#include "platform/physics/physics_settings.h"

namespace tf {

class Rigidbody;

class BodySolver {
 public:
  int Add(Rigidbody& b);
  void Remove(Rigidbody& b);
  void Clear() { bodies_.clear(); }
  const std::vector<Rigidbody*>& Bodies() const { return bodies_; }

  // One fixed step for every dynamic body; moved bodies' colliders are placed anew in `set`.
  void Step(float dt, ColliderSet& set, const LayerCollisionMatrix& layers, const PhysicsSettings& s);
  // Wakes sleeping bodies whose colliders touch `box` (what they rest on moved or went away).
  void WakeTouching(const PhysicsAabb& box, const ColliderSet& set);
  // The same for every collider not moved by the simulation that changed since the last step;
  // a sleeping body whose own collider was moved wakes too.
  void WakeForChanges(const ColliderSet& set);
  // Centre of mass and inertia from the body's colliders (by volume), or a unit sphere without any.
  static void ComputeMass(Rigidbody& b, const ColliderSet& set);

 private:
  struct State {
    Rigidbody* body;
    Vec3 v, w, com;
    glm::mat3 invI;
    float invMass;
  };
  struct Contact {
    int a, b;  // states; b < 0: a collider that does not move (static, kinematic or asleep)
    Vec3 normal, ra, rb, t1, t2;
    float separation, friction, restitution;
    float normalMass, tangentMass1, tangentMass2, target;
    float pn, pt1, pt2;
  };
  void Gather(float dt, const ColliderSet& set, const LayerCollisionMatrix& layers, const PhysicsSettings& s);
  void Prepare(float dt);
  void Solve();
  void Integrate(float dt, ColliderSet& set, const PhysicsSettings& s);

  std::vector<Rigidbody*> bodies_;
  std::vector<State> states_;
  std::vector<Contact> contacts_;
};

}  // namespace tf
