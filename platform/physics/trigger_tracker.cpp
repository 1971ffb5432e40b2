// Trigger pair bookkeeping: pairs whose colliders did not change keep their state, pairs with a
// changed collider are tested again (swept), and new touches are delivered after the pass.
#include "platform/physics/trigger_tracker.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/shape_overlap.h"

namespace tf {

void TriggerTracker::Clear() {
  touching_.clear();
  next_.clear();
  begun_.clear();
}

bool TriggerTracker::WasTouching(const Pair& p) const {
  auto it = std::lower_bound(touching_.begin(), touching_.end(), p);
  return it != touching_.end() && *it == p;
}

void TriggerTracker::Test(const ColliderSet& set, int slot, int other) {
  const ColliderProxy& p = set.At(slot);
  const ColliderProxy& q = set.At(other);
  if (other == slot || q.owner == p.owner || (p.body && p.body == q.body)) return;
  // Each pair is tested once: a changed trigger tests everything it meets (another changed
  // trigger only from the lower slot); a changed solid only the triggers that did not change.
  if (q.changed && (!p.trigger || (q.trigger && other < slot))) return;
  const Vec3 sweep = set.Sweep(p) - set.Sweep(q);
  if (!ShapesOverlap(p.shape, sweep, q.shape)) return;
  Pair pair{set.IdOf(std::min(slot, other)), set.IdOf(std::max(slot, other))};
  if (!WasTouching(pair)) begun_.push_back(pair);
  // A shape that swept right through the other no longer touches it at the end of the step.
  const bool stillTouching = glm::dot(sweep, sweep) == 0 || ShapesOverlap(p.shape, Vec3(0), q.shape);
  if (stillTouching) next_.push_back(pair);
}

void TriggerTracker::Update(const ColliderSet& set, const LayerCollisionMatrix& layers) {
  next_.clear();
  begun_.clear();
  for (const Pair& pair : touching_) {
    if (!set.Live(pair.a) || !set.Live(pair.b)) continue;
    if (set.At(pair.a.slot).changed || set.At(pair.b.slot).changed) continue;
    next_.push_back(pair);  // nothing moved: still touching
  }
  int changedTriggers = 0;
  for (const ProxyId& id : set.Changed()) changedTriggers += set.Live(id) && set.At(id.slot).trigger;
  // When every trigger moved, the triggers' own searches find all pairs.
  const bool solidsSearch = changedTriggers < set.TriggerCount();
  for (const ProxyId& id : set.Changed()) {
    if (!set.Live(id)) continue;
    const ColliderProxy& p = set.At(id.slot);
    if (!p.trigger && !solidsSearch) continue;
    // A solid collider only cares about triggers; a trigger about everything.
    const LeafFilter filter = p.trigger ? LeafFilter::All : LeafFilter::Trigger;
    const PhysicsAabb box = p.bounds.Swept(set.Sweep(p));
    set.Query(box, layers.Row(p.layer), filter, [&](int other) {
      Test(set, id.slot, other);
      return true;
    });
  }
  std::sort(next_.begin(), next_.end());
  touching_.swap(next_);
}

namespace {
void CallSide(const ColliderSet& set, ProxyId self, ProxyId other) {
  if (!set.Live(self) || !set.Live(other)) return;
  Collider& otherCollider = *set.At(other.slot).collider;
  SceneObject& o = *set.At(self.slot).owner;
  for (std::size_t i = 0; i < o.Components().size(); ++i) {
    if (!set.Live(self) || !set.Live(other)) return;  // switched off by an earlier call
    Component* c = o.Components()[i];
    if (!(c->Type().steps & kStepTrigger) || !c->Created() || !c->IsActiveAndEnabled()) continue;
    c->OnTriggerContact(otherCollider);
  }
}
}  // namespace

void TriggerTracker::Deliver(const ColliderSet& set) {
  // Calls may enable or disable colliders (changing `set`) but never run another Update.
  for (std::size_t i = 0; i < begun_.size(); ++i) {
    const Pair p = begun_[i];
    CallSide(set, p.a, p.b);
    CallSide(set, p.b, p.a);
  }
  begun_.clear();
}

}  // namespace tf
