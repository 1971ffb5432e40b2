// Physics world: registration, queries and the order of one fixed step.
//
// Sections: registration · queries · the step
#include "platform/physics/physics_world.h"

#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/shape_raycast.h"

namespace tf {

// ---- registration ---------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
  // A slot of 0 or more means registered, so adding twice does nothing.
  if (c.slot_ >= 0) return;
  Rigidbody* body = c.Owner().GetComponentInParent<Rigidbody>();
  // A body that is not in the physics world yet is left out; its own AddBody finds this collider
  // later and attaches it.
  if (body && !body->InPhysicsWorld()) body = nullptr;
  c.slot_ = colliders_.Add(c, nullptr);
  c.world_ = this;
  if (body) Attach(c.slot_, *body);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  if (c.slot_ < 0) return;
  const ColliderProxy& p = colliders_.At(c.slot_);
  // Bounds and body are read now because Detach clears p.body and Remove gives up the slot, while
  // the wake at the end needs both.
  const PhysicsAabb bounds = p.bounds;
  const bool simulated = p.body && !p.body->isKinematic;
  Detach(c.slot_);
  colliders_.Remove(c.slot_);
  c.slot_ = -1;
  c.world_ = nullptr;
  // Whatever rested on it falls.
  if (!simulated) bodies_.WakeTouching(bounds, colliders_);
}

void PhysicsWorld::Attach(int slot, Rigidbody& b) {
  ColliderProxy& p = colliders_.At(slot);
  p.body = &b;
  // Pushes the slot onto the front of the body's list, which is chained through nextInBody and
  // ends at -1. Attaching 4 and then 7 gives 7, 4, -1.
  p.nextInBody = b.firstCollider_;
  b.firstCollider_ = slot;
  b.massDirty_ = true;
  b.WakeUp();
}

void PhysicsWorld::Detach(int slot) {
  ColliderProxy& p = colliders_.At(slot);
  Rigidbody* b = p.body;
  if (!b) return;
  // link points at the integer that holds the slot, so the head and the later entries are unlinked
  // the same way. Taking 4 out of 7, 4, 2 writes 2 into the nextInBody of 7.
  for (int* link = &b->firstCollider_; *link >= 0; link = &colliders_.At(*link).nextInBody) {
    if (*link == slot) {
      *link = p.nextInBody;
      break;
    }
  }
  p.body = nullptr;
  p.nextInBody = -1;
  b->massDirty_ = true;
  b->WakeUp();
}

void PhysicsWorld::AddBody(Rigidbody& b) {
  if (b.slot_ >= 0) return;
  b.slot_ = bodies_.Add(b);
  b.world_ = this;
  b.firstCollider_ = -1;
  b.simulatedLastStep_ = false;
  b.massDirty_ = true;
  // Colliders already enabled below the body now move with it (unless a nearer body holds them).
  const Transform& root = b.Owner().transform;
  for (int s = 0; s < colliders_.SlotCount(); ++s) {
    ColliderProxy& p = colliders_.At(s);
    // Skips empty slots, colliders that already have a body and those outside b's hierarchy.
    if (!p.collider || p.body || !p.owner->transform.IsChildOf(&root)) continue;
    if (p.owner->GetComponentInParent<Rigidbody>() == &b) Attach(s, b);
  }
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
  if (b.slot_ < 0) return;
  while (b.firstCollider_ >= 0) Detach(b.firstCollider_);
  // By now each collider has been detached; they stay registered, without a body.
  bodies_.Remove(b);
  b.slot_ = -1;
  b.world_ = nullptr;
  b.solverIndex_ = -1;
}

void PhysicsWorld::RefreshMass(Rigidbody& b) {
  if (b.slot_ >= 0) BodySolver::ComputeMass(b, colliders_);
}

bool PhysicsWorld::BodyClosestPoint(const Rigidbody& b, const Vec3& p, Vec3& out) const {
  // Infinity also means that nothing was found: with no solid collider the method returns false
  // and leaves out untouched.
  float best = std::numeric_limits<float>::infinity();
  for (int s = b.firstCollider_; s >= 0; s = colliders_.At(s).nextInBody) {
    const ColliderProxy& c = colliders_.At(s);
    if (c.trigger) continue;
    const Vec3 q = ClosestPoint(c.shape, p);
    const float d = glm::dot(q - p, q - p);
    if (d < best) {
      best = d;
      out = q;
    }
  }
  return best < std::numeric_limits<float>::infinity();
}

WorldShape PhysicsWorld::ShapeOf(const Collider& c) const {
  // Colliders not registered in this world have no proxy here, so their shape is computed on the
  // spot.
  return c.slot_ >= 0 && c.world_ == this ? colliders_.At(c.slot_).shape : c.ComputeShape();
}

// ---- queries ------------------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const PhysicsRay& ray, float maxDistance, LayerMask mask, RaycastHit& hit,
                           TriggerQuery triggers) const {
  const float len = glm::length(ray.direction);
  // The tests are written so that NaN fails them too. Only the first bad ray is logged, as a
  // caller may repeat it every frame.
  if (!(len > 1e-12f) || !std::isfinite(len) || !(maxDistance >= 0)) {
    if (!reportedBadRay_)
      LogError("physics", "raycast with a zero or invalid direction or length hits nothing, Raycast");
    reportedBadRay_ = true;
    return false;
  }
  // With a unit direction, distances along the ray are lengths: direction (0, 0, 2) with
  // maxDistance 5 reaches 5 units, not 10.
  const Vec3 dir = ray.direction / len;
  const LeafFilter filter = HitTriggers(triggers) ? LeafFilter::All : LeafFilter::Solid;
  int found = -1;
  ShapeRayHit best;
  // The callback returns how far the search still has to look. On a ray of length 10, a hit at 6
  // returns 6; a later hit at 6 is refused, so the first one found wins a tie, and one at 4
  // replaces it.
  colliders_.RaycastPlaced(ray.origin, dir, maxDistance, mask.bits, filter, [&](int slot, float maxT) {
    ShapeRayHit h;
    if (!RaycastShape(colliders_.At(slot).shape, ray.origin, dir, maxT, h)) return maxT;
    if (found >= 0 && h.distance >= best.distance) return maxT;
    found = slot;
    best = h;
    return h.distance > 0 ? h.distance : -1.0f;  // nothing beats a ray that starts inside
  });
  if (found < 0) return false;
  const ColliderProxy& p = colliders_.At(found);
  hit.point = ray.origin + dir * best.distance;
  hit.normal = best.normal;
  hit.distance = best.distance;
  hit.collider = p.collider;
  hit.object = p.owner;
  return true;
}

bool PhysicsWorld::CheckSphere(const Vec3& center, float radius, LayerMask mask, TriggerQuery triggers) const {
  const LeafFilter filter = HitTriggers(triggers) ? LeafFilter::All : LeafFilter::Solid;
  bool any = false;
  colliders_.QueryPlaced(PhysicsAabb::Around(center, Vec3(radius)), mask.bits, filter, [&](int slot) {
    any = OverlapsSphere(colliders_.At(slot).shape, center, radius);
    // One overlap settles the answer, so the query stops there.
    return !any;
  });
  return any;
}

int PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask mask, std::span<Collider*> out,
                                TriggerQuery triggers) const {
  const LeafFilter filter = HitTriggers(triggers) ? LeafFilter::All : LeafFilter::Solid;
  int n = 0;
  // The callback tests for a full span only after writing, so an empty one has to be turned away
  // first.
  if (out.empty()) return 0;
  colliders_.QueryPlaced(PhysicsAabb::Around(center, Vec3(radius)), mask.bits, filter, [&](int slot) {
    const ColliderProxy& p = colliders_.At(slot);
    if (OverlapsSphere(p.shape, center, radius)) out[n++] = p.collider;
    return n < static_cast<int>(out.size());
  });
  return n;
}

int PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask mask, std::vector<Collider*>& out,
                                TriggerQuery triggers) const {
  const LeafFilter filter = HitTriggers(triggers) ? LeafFilter::All : LeafFilter::Solid;
  // Earlier contents are dropped; unlike the span version, this one collects every overlap.
  out.clear();
  colliders_.QueryPlaced(PhysicsAabb::Around(center, Vec3(radius)), mask.bits, filter, [&](int slot) {
    const ColliderProxy& p = colliders_.At(slot);
    if (OverlapsSphere(p.shape, center, radius)) out.push_back(p.collider);
    return true;
  });
  return static_cast<int>(out.size());
}

// ---- the step -----------------------------------------------------------------------------------------

void PhysicsWorld::Run(World& world, Phase) { Step(world.GetTime().fixedDeltaTime); }

void PhysicsWorld::Step(float dt) {
  // Zero, negative and NaN steps do nothing.
  if (!(dt > 0)) return;
  // Copied each step, so a changed setting takes effect at the next one.
  colliders_.maxSweepDistance = settings.maxSweepDistance;
  // Colliders are synced first, so that waking, solving and the trigger update work on current
  // shapes.
  colliders_.SyncAll();
  bodies_.WakeForChanges(colliders_);
  bodies_.Step(dt, colliders_, layers_, settings);
  triggers_.Update(colliders_, layers_);
  // Colliders switched on by the contact calls below belong to the next step.
  colliders_.EndStep();
  colliders_.Snapshot();
  // Contact calls come last because they run outside code that may switch colliders on, which must
  // not happen while the step is still working through them.
  triggers_.Deliver(colliders_);
}

}  // namespace tf
