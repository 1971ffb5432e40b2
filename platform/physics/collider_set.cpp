// Collider slots, per-step placement, and the broad phase: the scan by slot or the trees of loose boxes.
#include "platform/physics/collider_set.h"

#include <algorithm>
#include <cstring>

#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

namespace tf {
namespace {

// Room around a collider's box so small moves need no tree update, stretched ahead along the
// last displacement because things tend to keep moving the same way.
constexpr float kLooseMargin = 0.2f;
constexpr float kPrediction = 4.0f;

PhysicsAabb LooseBox(const PhysicsAabb& tight, const Vec3& sweep) {
  const PhysicsAabb swept = tight.Swept(sweep);
  const PhysicsAabb ahead{tight.min + sweep * kPrediction, tight.max + sweep * kPrediction};
  return Union(swept, ahead).Grown(kLooseMargin);
}

std::uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

}  // namespace

int ColliderSet::TakeSlot() {
  // The lowest free slot, so the slots in use stay packed at the front for the scan.
  for (std::size_t w = 0; w < freeSlots_.size(); ++w) {
    if (!freeSlots_[w]) continue;
    const int bit = __builtin_ctzll(freeSlots_[w]);
    freeSlots_[w] &= freeSlots_[w] - 1;
    return static_cast<int>(w * 64) + bit;
  }
  proxies_.emplace_back();
  if (proxies_.size() > freeSlots_.size() * 64) freeSlots_.push_back(0);
  return static_cast<int>(proxies_.size()) - 1;
}

void ColliderSet::Reserve(std::size_t colliders) {
  const std::size_t n = static_cast<std::size_t>(count_) + colliders;
  proxies_.reserve(n);
  changed_.reserve(n);
  hits_.reserve(n);
  pending_.reserve(n);
  tree_.Reserve(colliders);
  triggerTree_.Reserve(colliders);
}

int ColliderSet::Add(Collider& c, Rigidbody* body) {
  const int slot = TakeSlot();
  ColliderProxy& p = proxies_[slot];
  const std::uint32_t generation = p.generation + 1;
  p = ColliderProxy{};
  p.generation = generation;
  p.collider = &c;
  p.owner = &c.Owner();
  p.body = body;
  p.layer = p.owner->Layer();
  p.layerBit = LayerBit(p.layer);
  p.trigger = c.isTrigger;
  p.matrix = p.owner->transform.LocalToWorld();
  p.params = c.Params();
  p.shape = MakeWorldShape(c.Kind(), p.params, p.matrix);
  p.bounds = BoundsOf(p.shape);
  p.previousCenter = p.shape.center;
  span_ = std::max(span_, slot + 1);
  triggerCount_ += p.trigger;
  ++count_;
  Enter(slot);
  MarkChanged(slot);
  if (!scanning_) pending_.push_back({slot, p.generation});
  ChooseBroadPhase();
  return slot;
}

void ColliderSet::Remove(int slot) {
  ColliderProxy& p = At(slot);
  if (!p.collider) return;
  Leave(p, slot);
  triggerCount_ -= p.trigger;
  p.collider = nullptr;
  p.owner = nullptr;
  p.body = nullptr;
  ++p.generation;
  freeSlots_[static_cast<std::size_t>(slot / 64)] |= std::uint64_t{1} << (slot % 64);
  while (span_ > 0 && !proxies_[span_ - 1].collider) --span_;
  if (scanning_) scan_.Resize(span_);  // free slots past the last in use are not scanned
  --count_;
  ChooseBroadPhase();
}

void ColliderSet::Enter(int slot) {
  ColliderProxy& p = proxies_[slot];
  const Vec3 sweep = Sweep(p);
  if (scanning_) {
    if (scan_.Slots() <= slot) scan_.Resize(span_);
    scan_.Set(slot, p.bounds.Swept(sweep), p.layerBit, p.trigger);
    return;
  }
  LeafOf(p) = TreeOf(p).CreateLeaf(LooseBox(p.bounds, sweep), slot, p.layerBit, p.trigger);
}

void ColliderSet::Leave(ColliderProxy& p, int slot) {
  if (scanning_) {
    scan_.Empty(slot);
    return;
  }
  TreeOf(p).DestroyLeaf(LeafOf(p));
  p.leaf = p.triggerLeaf = -1;
}

void ColliderSet::ChooseBroadPhase() {
  if (scanning_ == (span_ <= (scanning_ ? kTreeAbove : kScanAtMost))) return;
  // Everything in use moves over: the one left is emptied at once, the other filled.
  scanning_ = !scanning_;
  tree_.Clear();
  triggerTree_.Clear();
  scan_.Reset();
  if (scanning_) scan_.Resize(span_);
  for (int i = 0; i < static_cast<int>(proxies_.size()); ++i) {
    proxies_[i].leaf = proxies_[i].triggerLeaf = -1;
    if (proxies_[i].collider) Enter(i);
  }
  // The game's queries: the scan needs nothing more; the tree's side starts with a query tree of all.
  pending_.clear();
  stepsSinceBuild_ = 0;
  if (!scanning_) snapshot_.Build(proxies_);
}

void ColliderSet::Clear() {
  proxies_.clear();
  changed_.clear();
  pending_.clear();
  snapshot_.Clear();
  tree_.Clear();
  triggerTree_.Clear();
  scan_.Reset();
  freeSlots_.clear();
  scanning_ = true;
  span_ = 0;
  triggerCount_ = 0;
  count_ = 0;
}

void ColliderSet::SortHits() const {
  // Rarely more than a few: sorted in place.
  if (hits_.size() > 16) {
    std::sort(hits_.begin(), hits_.end());
    return;
  }
  for (std::size_t i = 1; i < hits_.size(); ++i) {
    const int v = hits_[i];
    std::size_t j = i;
    for (; j > 0 && hits_[j - 1] > v; --j) hits_[j] = hits_[j - 1];
    hits_[j] = v;
  }
}

void ColliderSet::MarkChanged(int slot) {
  ColliderProxy& p = proxies_[slot];
  if (p.changed) return;
  p.changed = true;
  changed_.push_back({slot, p.generation});
}

void ColliderSet::Place(int slot) {
  ColliderProxy& p = At(slot);
  p.matrix = p.owner->transform.LocalToWorld();
  p.params = p.collider->Params();
  p.shape = MakeWorldShape(p.collider->Kind(), p.params, p.matrix);
  p.bounds = BoundsOf(p.shape);
  MarkChanged(slot);
  const Vec3 sweep = Sweep(p);
  if (scanning_) {
    scan_.SetBox(slot, p.bounds.Swept(sweep));
    return;
  }
  DynamicTree& tree = TreeOf(p);
  if (!tree.LeafBox(LeafOf(p)).Contains(p.bounds.Swept(sweep))) tree.MoveLeaf(LeafOf(p), LooseBox(p.bounds, sweep));
}

void ColliderSet::SyncAll() {
  const int n = static_cast<int>(proxies_.size());
  for (int i = 0; i < n; ++i) {
    ColliderProxy& p = proxies_[i];
    if (!p.collider) continue;
    const int layer = p.owner->Layer();
    const bool trigger = p.collider->isTrigger;
    if (layer != p.layer || trigger != p.trigger) {
      triggerCount_ += static_cast<int>(trigger) - static_cast<int>(p.trigger);
      if (scanning_) {
        scan_.Set(i, scan_.Box(i), LayerBit(layer), trigger);
      } else if (trigger != p.trigger) {
        // Over to the other tree, with the box it had.
        const PhysicsAabb box = TreeOf(p).LeafBox(LeafOf(p));
        TreeOf(p).DestroyLeaf(LeafOf(p));
        p.leaf = p.triggerLeaf = -1;
        p.trigger = trigger;
        LeafOf(p) = TreeOf(p).CreateLeaf(box, i, LayerBit(layer), trigger);
      } else {
        TreeOf(p).SetLeafLayer(LeafOf(p), LayerBit(layer), trigger);
      }
      p.layer = layer;
      p.layerBit = LayerBit(layer);
      p.trigger = trigger;
      MarkChanged(i);
    }
    const Mat4& m = p.owner->transform.LocalToWorld();
    const ShapeParams params = p.collider->Params();
    if (std::memcmp(&m, &p.matrix, sizeof(Mat4)) != 0 || std::memcmp(&params, &p.params, sizeof(ShapeParams)) != 0)
      Place(i);
  }
}

namespace {
constexpr int kRebuildSteps = 10;
constexpr std::size_t kMaxPending = 16;
}  // namespace

void ColliderSet::Snapshot() {
  if (scanning_) return;
  if (++stepsSinceBuild_ < kRebuildSteps && pending_.size() <= kMaxPending && !snapshot_.Empty()) {
    snapshot_.Refit(proxies_);
    return;
  }
  snapshot_.Build(proxies_);
  pending_.clear();
  stepsSinceBuild_ = 0;
}

void ColliderSet::RefreshSnapshot() const {
  // A scene load adds many colliders before any step: queries then build the tree themselves.
  if (pending_.size() > 4 * kMaxPending) {
    auto* self = const_cast<ColliderSet*>(this);
    self->snapshot_.Build(proxies_);
    self->pending_.clear();
    self->stepsSinceBuild_ = 0;
  }
}

void ColliderSet::EndStep() {
  for (const ProxyId& id : changed_) {
    if (!Live(id)) continue;
    ColliderProxy& p = proxies_[id.slot];
    p.previousCenter = p.shape.center;
    p.changed = false;
  }
  changed_.clear();
}

}  // namespace tf
