// Trigger contacts: which trigger pairs touch, and a call to both sides when a touch begins.
#pragma once
#include <vector>

#include "platform/physics/collider_set.h"
#include "platform/physics/layer_collision_matrix.h"

namespace tf {

class TriggerTracker {
 public:
  // Finds this step's touching pairs (at least one trigger, layers that collide, not of the same
  // object or body). Moving shapes are swept along their step, so fast small triggers cannot
  // pass through thin colliders unseen. Pairs that began touching are kept for Deliver().
  void Update(const ColliderSet& set, const LayerCollisionMatrix& layers);
  // Calls OnTriggerContact on the live, enabled trigger-step components of both objects of every
  // pair that began, while both colliders are still in the world.
  void Deliver(const ColliderSet& set);
  void Clear();
  // Room for `pairs` more touching pairs than there are now.
  void Reserve(std::size_t pairs) {
    for (auto* v : {&touching_, &next_, &begun_}) v->reserve(touching_.size() + pairs);
  }

  std::size_t TouchingCount() const { return touching_.size(); }

 private:
  struct Pair {
    ProxyId a, b;  // a.slot < b.slot
    bool operator<(const Pair& o) const { return a.slot != o.a.slot ? a.slot < o.a.slot : b.slot < o.b.slot; }
    bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
  };
  void Test(const ColliderSet& set, int slot, int other);
  bool WasTouching(const Pair& p) const;

  std::vector<Pair> touching_, next_, begun_;
};

}  // namespace tf
