// Sequential impulses with friction, restitution and speculative contacts; one pass per step.
//
// Sections: bodies · mass · step · contacts · solving · integration and sleep · waking
#include "platform/physics/body_solver.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace tf {
namespace {

constexpr float kLinearSlop = 0.005f;       // penetration left alone, so resting contacts persist
constexpr float kBaumgarte = 0.2f;          // share of penetration removed per step
constexpr float kMaxCorrection = 3.0f;      // units/s: deep overlaps push out, not launch
constexpr float kBounceThreshold = 1.0f;    // slower impacts do not bounce
constexpr float kWakeSpeed = 0.5f;          // impacts that wake a sleeping body

// Expects a unit normal. A unit vector cannot have all its components below 0.57735 (1/sqrt 3), so
// the chosen branch always leaves a t1 of length 0.577 or more, and normalize never divides by
// zero. For n = (0, 1, 0), t1 is (0, 0, -1) and t2 is (-1, 0, 0).
void Tangents(const Vec3& n, Vec3& t1, Vec3& t2) {
  t1 = std::fabs(n.x) > 0.57735f ? Vec3(n.y, -n.x, 0) : Vec3(0, n.z, -n.y);
  t1 = glm::normalize(t1);
  t2 = glm::cross(n, t1);
}

}  // namespace

// ---- bodies ---------------------------------------------------------------------------------------

int BodySolver::Add(Rigidbody& b) {
  // The caller has to store the returned index in the body's slot_, because Remove finds the body
  // through it.
  bodies_.push_back(&b);
  return static_cast<int>(bodies_.size()) - 1;
}

void BodySolver::Remove(Rigidbody& b) {
  const int i = b.slot_;
  // slot_ is not reset on removal, so the pointer comparison is what keeps a second Remove from
  // dropping whichever body has moved into that slot.
  if (i < 0 || i >= static_cast<int>(bodies_.size()) || bodies_[i] != &b) return;
  // The last body fills the hole, so removal is constant time but changes the order of bodies_.
  // Its slot_ must follow, or its own later Remove would be ignored.
  bodies_[i] = bodies_.back();
  bodies_[i]->slot_ = i;
  bodies_.pop_back();
}

// ---- mass -----------------------------------------------------------------------------------------

void BodySolver::ComputeMass(Rigidbody& b, const ColliderSet& set) {
  // Written as a negation so that NaN is caught too. Storing the 1 back keeps the division by mass
  // in Step finite and stops the message from repeating every step.
  if (!(b.mass > 0)) {
    LogError("physics", "rigid body mass must be above 0 (using 1), " + b.Owner().Path());
    b.mass = 1;
  }
  const float m = b.mass;
  const Vec3 pos = b.Owner().transform.Position();
  const glm::mat3 r = glm::mat3_cast(b.Owner().transform.Rotation());
  float volume = 0;
  Vec3 com{0};
  // Shapes are in world space here, so com is a world position until it is made local at the end.
  // Triggers add neither volume nor mass.
  for (int s = b.firstCollider_; s >= 0; s = set.At(s).nextInBody) {
    const ColliderProxy& p = set.At(s);
    if (p.trigger) continue;
    const float v = VolumeOf(p.shape);
    volume += v;
    com += p.shape.center * v;
  }
  glm::mat3 inertia(0);
  float reach = 0.5f;
  if (volume > 1e-12f) {
    com /= volume;
    reach = 0;
    for (int s = b.firstCollider_; s >= 0; s = set.At(s).nextInBody) {
      const ColliderProxy& p = set.At(s);
      if (p.trigger) continue;
      // Upper bound on the distance from the centre of mass to any point of the body; Integrate
      // uses it to turn spin into rim speed.
      reach = std::max(reach, glm::distance(p.bounds.Center(), com) + glm::length(p.bounds.Extents()));
      const float mi = m * VolumeOf(p.shape) / volume;
      const Vec3 d = p.shape.center - com;
      // Parallel axis theorem: each collider's own tensor is shifted to the common centre. A part
      // of mass 2 lying 3 units away along x adds 18 to the y and z diagonal terms and nothing to
      // x.
      inertia += InertiaOf(p.shape, mi) + mi * (glm::mat3(glm::dot(d, d)) - glm::outerProduct(d, d));
    }
  } else {
    com = pos;
    inertia = glm::mat3(0.4f * m * 0.25f);  // a ball of radius 0.5
  }
  // Keep very thin shapes from having a singular tensor.
  const float floor = 1e-6f * m;
  for (int i = 0; i < 3; ++i) inertia[i][i] = std::max(inertia[i][i], floor);
  // Stored in the body's own axes, so Step only has to rotate the inverse by the current rotation
  // instead of summing the colliders again.
  const glm::mat3 local = glm::transpose(r) * inertia * r;
  b.invInertiaLocal_ = glm::inverse(local);
  b.comLocal_ = glm::transpose(r) * (com - pos);
  b.reach_ = reach;
  // Step compares this with mass, so a plain write to the mass field is noticed without a setter.
  b.massUsed_ = m;
  b.massDirty_ = false;
}

// ---- step -----------------------------------------------------------------------------------------

void BodySolver::Step(float dt, ColliderSet& set, const LayerCollisionMatrix& layers, const PhysicsSettings& s) {
  states_.clear();
  for (Rigidbody* b : bodies_) {
    // Only bodies that get a state below receive an index. Gather treats the rest, kinematic or
    // asleep, as immovable.
    b->solverIndex_ = -1;
    if (b->isKinematic) {
      // Velocities are cleared once, on the change from simulated to kinematic; values written to
      // a kinematic body later are left alone.
      if (b->simulatedLastStep_) {
        b->velocity = b->angularVelocity = Vec3(0);
        b->simulatedLastStep_ = false;
      }
      continue;
    }
    if (!b->simulatedLastStep_) {  // just handed to the simulation
      b->simulatedLastStep_ = true;
      b->massDirty_ = true;
      b->sleeping_ = false;
      b->sleepTime_ = 0;
    }
    if (b->massDirty_ || b->mass != b->massUsed_) ComputeMass(*b, set);
    if (b->sleeping_) {
      // Gravity does not count as a push, otherwise no body could stay asleep.
      const bool pushed = b->velocity != Vec3(0) || b->angularVelocity != Vec3(0) || b->force_ != Vec3(0) ||
                          b->torque_ != Vec3(0);
      if (!pushed) continue;
      b->WakeUp();
    }
    const Transform& t = b->Owner().transform;
    const glm::mat3 r = glm::mat3_cast(t.Rotation());
    State st;
    st.body = b;
    st.invMass = 1.0f / b->mass;
    st.invI = r * b->invInertiaLocal_ * glm::transpose(r);
    st.com = t.Position() + r * b->comLocal_;
    // Velocities are advanced before contacts are solved, so the solver already sees this step's
    // gravity and can cancel it for a resting body. Gravity is an acceleration, while force is
    // divided by mass.
    st.v = b->velocity + ((b->useGravity ? s.gravity : Vec3(0)) + b->force_ * st.invMass) * dt;
    st.w = b->angularVelocity + st.invI * b->torque_ * dt;
    // Dividing by 1 + drag * dt slows the body but can never reverse it, however large the drag.
    // With drag 5 and dt 0.02 the factor is about 0.91.
    st.v *= 1.0f / (1.0f + std::max(0.0f, b->drag) * dt);
    st.w *= 1.0f / (1.0f + std::max(0.0f, b->angularDrag) * dt);
    b->force_ = b->torque_ = Vec3(0);
    b->solverIndex_ = static_cast<int>(states_.size());
    states_.push_back(st);
  }
  if (states_.empty()) return;
  Gather(dt, set, layers, s);
  Prepare(dt);
  for (int i = 0; i < s.solverIterations; ++i) Solve();
  Integrate(dt, set, s);
}

// ---- contacts -------------------------------------------------------------------------------------

void BodySolver::Gather(float dt, const ColliderSet& set, const LayerCollisionMatrix& layers, const PhysicsSettings& s) {
  contacts_.clear();
  for (int i = 0; i < static_cast<int>(states_.size()); ++i) {
    Rigidbody* b = states_[i].body;
    // Widened by the distance covered in this step, so a body at 30 units/s with dt 0.02 looks 0.6
    // further ahead than one at rest.
    const float margin = s.contactOffset + glm::length(states_[i].v) * dt;
    for (int slot = b->firstCollider_; slot >= 0; slot = set.At(slot).nextInBody) {
      const ColliderProxy& p = set.At(slot);
      if (p.trigger) continue;
      const PhysicsAabb box = p.bounds.Grown(margin);
      set.Query(box, layers.Row(p.layer), LeafFilter::Solid, [&](int other) {
        const ColliderProxy& q = set.At(other);
        if (q.body == b || q.owner == p.owner) return true;
        // With -1 the other side gets no velocity and no inverse mass in Prepare and Solve. A
        // sleeper woken by a knock below still has no state, so it stays immovable until the next
        // Step.
        int j = -1;
        if (q.body && q.body->solverIndex_ >= 0) {
          j = q.body->solverIndex_;
          if (j < i) return true;  // this pair was gathered from the other body
        }
        ContactManifold m;
        if (!CollideShapes(p.shape, q.shape, margin, m)) return true;
        const float friction = 0.5f * (std::max(0.0f, p.collider->friction) + std::max(0.0f, q.collider->friction));
        const float restitution = std::clamp(std::max(p.collider->bounciness, q.collider->bounciness), 0.0f, 1.0f);
        for (int k = 0; k < m.count; ++k) {
          Contact c{};
          c.a = i;
          c.b = j;
          c.normal = m.points[k].normal;
          c.ra = m.points[k].point;  // made relative in Prepare
          c.rb = m.points[k].point;
          c.separation = m.points[k].separation;
          c.friction = friction;
          c.restitution = restitution;
          contacts_.push_back(c);
          // A hard knock wakes a sleeping body; a resting touch leaves it asleep (and immovable).
          if (q.body && q.body->sleeping_ && !q.body->isKinematic &&
              glm::dot(states_[i].v, c.normal) < -kWakeSpeed)
            q.body->WakeUp();
        }
        return true;
      });
    }
  }
}

// ---- solving --------------------------------------------------------------------------------------

void BodySolver::Prepare(float dt) {
  for (Contact& c : contacts_) {
    const State& a = states_[c.a];
    // Copied first because ra is overwritten with the arm from a's centre of mass, and the same
    // world point is needed for rb.
    const Vec3 point = c.ra;
    c.ra = point - a.com;
    Vec3 vb{0};
    // Speed gained along the normal per unit of impulse, counting the turning it causes. A body of
    // mass 2 hit in line with its centre gives 0.5, hence a normalMass of 2.
    float kn = a.invMass + glm::dot(glm::cross(a.invI * glm::cross(c.ra, c.normal), c.ra), c.normal);
    Tangents(c.normal, c.t1, c.t2);
    float k1 = a.invMass + glm::dot(glm::cross(a.invI * glm::cross(c.ra, c.t1), c.ra), c.t1);
    float k2 = a.invMass + glm::dot(glm::cross(a.invI * glm::cross(c.ra, c.t2), c.ra), c.t2);
    if (c.b >= 0) {
      const State& b = states_[c.b];
      c.rb = point - b.com;
      kn += b.invMass + glm::dot(glm::cross(b.invI * glm::cross(c.rb, c.normal), c.rb), c.normal);
      k1 += b.invMass + glm::dot(glm::cross(b.invI * glm::cross(c.rb, c.t1), c.rb), c.t1);
      k2 += b.invMass + glm::dot(glm::cross(b.invI * glm::cross(c.rb, c.t2), c.rb), c.t2);
      vb = b.v + glm::cross(b.w, c.rb);
    } else {
      c.rb = Vec3(0);
    }
    c.normalMass = kn > 0 ? 1.0f / kn : 0.0f;
    c.tangentMass1 = k1 > 0 ? 1.0f / k1 : 0.0f;
    c.tangentMass2 = k2 > 0 ? 1.0f / k2 : 0.0f;
    const float vn = glm::dot(a.v + glm::cross(a.w, c.ra) - vb, c.normal);
    // Negative vn means approaching. At vn = -5 and dt = 0.02 the body covers 0.1, so a gap of
    // 0.08 counts as an impact and a gap of 0.2 does not.
    const bool impact = vn < -kBounceThreshold && vn * dt <= -c.separation;
    if (c.separation > 0) {
      // Not touching yet: may close the gap this step, no more (unless it bounces).
      c.target = -c.separation / dt;
      // With a gap of 0.1 and dt 0.02 the target is -5, an approach that just closes the gap. At
      // vn = -8 and restitution 0.5 the bounce raises it to 4.
      if (impact && c.restitution > 0) c.target = std::max(c.target, -c.restitution * vn);
    } else {
      // At dt 0.02, an overlap of 0.055 gives 0.2 * 0.05 / 0.02 = 0.5 units/s; an overlap of 1
      // would give 9.95 and is capped at 3.
      c.target = std::min(kBaumgarte * std::max(0.0f, -c.separation - kLinearSlop) / dt, kMaxCorrection);
      if (impact) c.target = std::max(c.target, -c.restitution * vn);
    }
    // Impulses are not carried over between steps, so friction has a limit of zero in the first
    // Solve pass.
    c.pn = c.pt1 = c.pt2 = 0;
  }
}

void BodySolver::Solve() {
  // Each contact works on velocities already changed by the ones before it, which is why Step
  // repeats the whole pass.
  for (Contact& c : contacts_) {
    State& a = states_[c.a];
    State* b = c.b >= 0 ? &states_[c.b] : nullptr;
    auto relative = [&] {
      Vec3 dv = a.v + glm::cross(a.w, c.ra);
      if (b) dv -= b->v + glm::cross(b->w, c.rb);
      return dv;
    };
    auto apply = [&](const Vec3& p) {
      a.v += p * a.invMass;
      a.w += a.invI * glm::cross(c.ra, p);
      if (b) {
        b->v -= p * b->invMass;
        b->w -= b->invI * glm::cross(c.rb, p);
      }
    };
    // Friction first, bounded by the normal impulse of the previous pass.
    const float maxF = c.friction * c.pn;
    {
      const float vt = glm::dot(relative(), c.t1);
      // The running total is clamped, not the increment, so a later pass can take back earlier
      // friction. With friction 0.5 and pn 4, each tangent is limited to 2 either way.
      const float np = std::clamp(c.pt1 - vt * c.tangentMass1, -maxF, maxF);
      apply(c.t1 * (np - c.pt1));
      c.pt1 = np;
    }
    {
      const float vt = glm::dot(relative(), c.t2);
      const float np = std::clamp(c.pt2 - vt * c.tangentMass2, -maxF, maxF);
      apply(c.t2 * (np - c.pt2));
      c.pt2 = np;
    }
    const float vn = glm::dot(relative(), c.normal);
    // The total may shrink but never drops below zero, so a contact pushes and never pulls. With
    // normalMass 2 and target 0, vn = -3 gives 6; if vn is then 1, the total falls to 4 and an
    // impulse of -2 is applied.
    const float np = std::max(c.pn - (vn - c.target) * c.normalMass, 0.0f);
    apply(c.normal * (np - c.pn));
    c.pn = np;
  }
}

// ---- integration and sleep ----------------------------------------------------------------------

void BodySolver::Integrate(float dt, ColliderSet& set, const PhysicsSettings& s) {
  for (State& st : states_) {
    Rigidbody& b = *st.body;
    const float w2 = glm::dot(st.w, st.w);
    if (w2 > s.maxAngularSpeed * s.maxAngularSpeed) st.w *= s.maxAngularSpeed / std::sqrt(w2);
    Transform& t = b.Owner().transform;
    Quat q = t.Rotation();
    // The angular velocity is in world axes, so it multiplies from the left. Normalizing removes
    // the length this first-order step adds.
    q = glm::normalize(q + Quat(0, st.w.x, st.w.y, st.w.z) * q * (0.5f * dt));
    const Vec3 com = st.com + st.v * dt;
    // The body turns about its centre of mass, so the object's origin is worked back from the
    // moved centre with the new rotation.
    const Vec3 pos = com - glm::mat3_cast(q) * b.comLocal_;
    b.velocity = st.v;
    b.angularVelocity = st.w;
    // Turning counts by the speed it gives the body's rim: a small piece may spin faster.
    const float spin = glm::length(st.w);
    // A piece with reach 0.1 spinning at 1 rad/s has a rim speed of only 0.1, which is what is
    // compared with the linear limit.
    if (glm::dot(st.v, st.v) < s.sleepLinearSpeed * s.sleepLinearSpeed &&
        (spin < s.sleepAngularSpeed || spin * b.reach_ < s.sleepLinearSpeed)) {
      b.sleepTime_ += dt;
      if (b.sleepTime_ >= s.sleepDelay) b.Sleep();
    } else {
      b.sleepTime_ = 0;
    }
    // Checked whatever the speed, so a body that has dropped out of the scene stops being
    // simulated.
    if (com.y < s.fallLimit) b.Sleep();
    t.SetPositionAndRotation(pos, q);
    for (int slot = b.firstCollider_; slot >= 0; slot = set.At(slot).nextInBody) set.Place(slot);
  }
}

// ---- waking ---------------------------------------------------------------------------------------

void BodySolver::WakeForChanges(const ColliderSet& set) {
  // One box around all sleepers first: most changes happen far from them.
  bool any = false;
  PhysicsAabb sleepers;
  for (Rigidbody* b : bodies_) {
    if (!b->sleeping_) continue;
    for (int slot = b->firstCollider_; slot >= 0; slot = set.At(slot).nextInBody) {
      sleepers = any ? Union(sleepers, set.At(slot).bounds) : set.At(slot).bounds;
      any = true;
    }
  }
  if (!any) return;
  // Same growth as in WakeTouching, so this early test does not reject a sleeper that the closer
  // one would wake.
  sleepers = sleepers.Grown(0.05f);
  for (const ProxyId& id : set.Changed()) {
    if (!set.Live(id)) continue;
    const ColliderProxy& p = set.At(id.slot);
    // A changed collider of a dynamic body wakes that body alone; its neighbours are not searched.
    if (p.body && !p.body->isKinematic) {
      if (p.body->sleeping_) p.body->WakeUp();
      continue;
    }
    if (p.bounds.Overlaps(sleepers) || p.bounds.Swept(set.Sweep(p)).Overlaps(sleepers))
      WakeTouching(p.bounds.Swept(set.Sweep(p)), set);
  }
}

void BodySolver::WakeTouching(const PhysicsAabb& box, const ColliderSet& set) {
  // Resting bodies may sit a small gap away from their support, so an exact box test could miss
  // them. Boxes are compared, not shapes, so a near neighbour may wake as well.
  const PhysicsAabb near = box.Grown(0.05f);
  for (Rigidbody* b : bodies_) {
    if (!b->sleeping_) continue;
    for (int slot = b->firstCollider_; slot >= 0; slot = set.At(slot).nextInBody)
      if (set.At(slot).bounds.Overlaps(near)) {
        b->WakeUp();
        break;
      }
  }
}

}  // namespace tf
