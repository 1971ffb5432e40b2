// Every enabled collider of a world: slots, placement from transforms each step, and the broad
// phase kept current inside the step: while the slots in use are few, a scan of every box by slot;
// beyond that, two dynamic trees of loose boxes, one of the solid colliders and one of the
// triggers (moving triggers, the bullets, then touch one small tree only, and solid colliders
// looking for triggers they entered walk that one alone). Either way a query lists colliders in slot order,
// so what a step does never hangs on the shape of a tree. A four-way query tree of tight boxes is
// brought up to date at the end of each step for the game's queries; or a plain scan of
// everything, for checking them.
#pragma once
#include <vector>

#include "platform/core/check.h"
#include "platform/physics/collider_proxy.h"
#include "platform/physics/dynamic_tree.h"
#include "platform/physics/query_tree.h"
#include "platform/physics/slot_scan.h"

namespace tf {

class ColliderSet {
 public:
  int Add(Collider& c, Rigidbody* body);
  // Room for `colliders` more than are in use now, without growing any list.
  void Reserve(std::size_t colliders);
  void Remove(int slot);
  void Clear();

  ColliderProxy& At(int slot) {
    TF_ASSERT(slot >= 0 && slot < SlotCount(), "collider slot out of range");
    return proxies_[slot];
  }
  const ColliderProxy& At(int slot) const {
    TF_ASSERT(slot >= 0 && slot < SlotCount(), "collider slot out of range");
    return proxies_[slot];
  }
  bool Live(ProxyId id) const {
    return id.slot >= 0 && id.slot < static_cast<int>(proxies_.size()) && proxies_[id.slot].collider &&
           proxies_[id.slot].generation == id.generation;
  }
  ProxyId IdOf(int slot) const { return {slot, At(slot).generation}; }
  int SlotCount() const { return static_cast<int>(proxies_.size()); }
  int Count() const { return count_; }
  int TriggerCount() const { return triggerCount_; }

  // Re-reads every collider's transform, numbers, layer and trigger flag; changed ones are placed
  // anew and listed in Changed().
  void SyncAll();
  // Places one collider from its transform now (after its body moved).
  void Place(int slot);
  const std::vector<ProxyId>& Changed() const { return changed_; }
  // Displacement of the shape since the last step; zero for moves longer than maxSweepDistance
  // (teleports are not swept through everything in between).
  Vec3 Sweep(const ColliderProxy& p) const {
    const Vec3 d = p.shape.center - p.previousCenter;
    return glm::dot(d, d) <= maxSweepDistance * maxSweepDistance ? d : Vec3(0);
  }
  // The step is over: current places become the previous ones.
  void EndStep();

  float maxSweepDistance = 10;
  bool bruteForce = false;  // scan every collider instead of the tree (reference for tests)
  // Whether the broad phase is the trees (many slots in use) or the scan; the trees of the solid
  // colliders and of the triggers, for tests.
  bool UsesTree() const { return !scanning_; }
  const DynamicTree& Tree() const { return tree_; }
  const DynamicTree& TriggerTree() const { return triggerTree_; }

  // Brings the query tree up to date for the game's queries; done at the end of every step. The
  // tree is rebuilt every few steps or when many colliders came, and refitted in between. While
  // the broad phase scans, the game's queries scan too (its boxes hold where the last step placed
  // every collider) and there is no query tree.
  void Snapshot();

  // Queries of the game: over the colliders where the last step placed them and those switched
  // on since. fn(slot) returns false to stop; for rays fn(slot, maxT) returns the new limit.
  // While the broad phase scans, in slot order.
  template <class F>
  void QueryPlaced(const PhysicsAabb& box, std::uint32_t mask, LeafFilter filter, F&& fn) const {
    if (bruteForce) {
      Query(box, mask, filter, fn);
      return;
    }
    if (scanning_) {
      scan_.Query(box, mask, filter, fn);
      return;
    }
    RefreshSnapshot();
    bool go = true;
    snapshot_.Query(box, mask, filter, [&](ProxyId id) { return !Live(id) || (go = fn(id.slot)); });
    for (std::size_t i = 0; go && i < pending_.size(); ++i) {
      const ProxyId id = pending_[i];
      if (!Live(id)) continue;
      const ColliderProxy& p = proxies_[id.slot];
      if (Passes(p, mask, filter) && p.bounds.Overlaps(box)) go = fn(id.slot);
    }
  }
  template <class F>
  void RaycastPlaced(const Vec3& o, const Vec3& dir, float maxT, std::uint32_t mask, LeafFilter filter, F&& fn) const {
    if (bruteForce) {
      for (int i = 0; i < static_cast<int>(proxies_.size()) && maxT >= 0; ++i)
        if (proxies_[i].collider && Passes(proxies_[i], mask, filter)) maxT = fn(i, maxT);
      return;
    }
    if (scanning_) {
      scan_.Raycast(o, dir, maxT, mask, filter, fn);
      return;
    }
    RefreshSnapshot();
    snapshot_.Raycast(o, dir, maxT, mask, filter, [&](ProxyId id, float t) { return Live(id) ? (maxT = fn(id.slot, t)) : t; });
    for (std::size_t i = 0; maxT >= 0 && i < pending_.size(); ++i) {
      const ProxyId id = pending_[i];
      if (Live(id) && Passes(proxies_[id.slot], mask, filter)) maxT = fn(id.slot, maxT);
    }
  }

  // Inside the step: fn(slot), in slot order, for colliders whose broad-phase box overlaps `box`
  // (a box that holds the collider's sweep over the step); false stops. fn must not query again.
  template <class F>
  void Query(const PhysicsAabb& box, std::uint32_t mask, LeafFilter filter, F&& fn) const {
    if (bruteForce) {
      for (int i = 0; i < static_cast<int>(proxies_.size()); ++i) {
        const ColliderProxy& p = proxies_[i];
        if (!p.collider || !Passes(p, mask, filter) || !p.bounds.Swept(Sweep(p)).Overlaps(box)) continue;
        if (!fn(i)) return;
      }
      return;
    }
    if (scanning_) {
      scan_.Query(box, mask, filter, fn);
      return;
    }
    // The trees' walk order depends on their shape: the hits are put in slot order first.
    hits_.clear();
    auto keep = [&](int slot) {
      hits_.push_back(slot);
      return true;
    };
    if (filter != LeafFilter::Trigger) tree_.Query(box, mask, filter, keep);
    if (filter != LeafFilter::Solid) triggerTree_.Query(box, mask, filter, keep);
    SortHits();
    for (int slot : hits_)
      if (!fn(slot)) return;
  }

 private:
  static bool Passes(const ColliderProxy& p, std::uint32_t mask, LeafFilter f) {
    if (!(p.layerBit & mask)) return false;
    return f == LeafFilter::All || (f == LeafFilter::Trigger) == p.trigger;
  }
  void MarkChanged(int slot);
  void RefreshSnapshot() const;
  // The tree that holds a collider while the broad phase is the tree, and its leaf there.
  DynamicTree& TreeOf(const ColliderProxy& p) { return p.trigger ? triggerTree_ : tree_; }
  static int& LeafOf(ColliderProxy& p) { return p.trigger ? p.triggerLeaf : p.leaf; }
  int TakeSlot();
  // Puts a collider into the broad phase in use, boxed for the sweep it has now.
  void Enter(int slot);
  void Leave(ColliderProxy& p, int slot);
  // Switches between scan and tree as the slots in use pass the limits below.
  void ChooseBroadPhase();
  void SortHits() const;

  std::vector<ColliderProxy> proxies_;
  std::vector<ProxyId> changed_;
  // Slots in use up to kTreeAbove: scanned; the tree takes over above it, and hands back at kScanAtMost.
  static constexpr int kTreeAbove = 128;
  static constexpr int kScanAtMost = 96;
  bool scanning_ = true;
  SlotScan scan_;
  DynamicTree tree_, triggerTree_;
  mutable std::vector<int> hits_;  // a tree query's slots, put in order
  std::vector<std::uint64_t> freeSlots_;  // a set bit for every free slot below proxies_.size()
  int span_ = 0;  // one past the highest slot in use
  int triggerCount_ = 0;
  // The query tree and the colliders switched on since it was built (tested one by one); built
  // early when many colliders come between two steps (a scene load).
  mutable QueryTree snapshot_;
  mutable std::vector<ProxyId> pending_;
  int stepsSinceBuild_ = 0;
  int count_ = 0;
};

}  // namespace tf
