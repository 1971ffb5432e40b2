// Step lists with O(1) removal and deferred compaction.
#include "platform/core/step_list.h"

#include "platform/core/component.h"

namespace tf {

// Components sit in buckets kept sorted by order, and each one stores its index within its bucket,
// so removal needs no search through the items. Removal only leaves a null hole, which keeps the
// other stored indices valid while ForEach runs. Compact later closes the holes and rewrites those
// indices.
void StepList::Add(Component* c, int order) {
  std::size_t b = 0;
  while (b < buckets_.size() && buckets_[b].order < order) ++b;
  if (b == buckets_.size() || buckets_[b].order != order) {
    buckets_.insert(buckets_.begin() + static_cast<long>(b), Bucket{order, {}});
  }
  c->stepSlot_[id_] = static_cast<std::int32_t>(buckets_[b].items.size());
  buckets_[b].items.push_back(c);
}

void StepList::Remove(Component* c, int order) {
  const std::int32_t slot = c->stepSlot_[id_];
  if (slot < 0) return;
  for (Bucket& b : buckets_) {
    if (b.order != order) continue;
    if (static_cast<std::size_t>(slot) < b.items.size() && b.items[slot] == c) {
      b.items[slot] = nullptr;
      holes_ = true;
    }
    break;
  }
  c->stepSlot_[id_] = -1;
}

void StepList::Reserve(int order, std::size_t extra) {
  for (Bucket& b : buckets_)
    if (b.order == order) b.items.reserve(b.items.size() + extra);
}

void StepList::Compact() {
  // Closing holes during a ForEach pass would shift items under its index, so the request is
  // dropped and holes_ stays set for a later call.
  if (!holes_ || iterating_) return;
  for (Bucket& b : buckets_) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < b.items.size(); ++r) {
      Component* c = b.items[r];
      if (!c) continue;
      // With items A, null, C, the last moves from index 2 to 1, and its stored slot must follow.
      c->stepSlot_[id_] = static_cast<std::int32_t>(w);
      b.items[w++] = c;
    }
    b.items.resize(w);
  }
  holes_ = false;
}

std::size_t StepList::Size() const {
  std::size_t n = 0;
  for (const Bucket& b : buckets_)
    for (Component* c : b.items) n += c != nullptr;
  return n;
}

}  // namespace tf
