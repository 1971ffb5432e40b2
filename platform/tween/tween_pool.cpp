// Slot allocation, retirement and recycling.
#include "platform/tween/tween_pool.h"

#include <cassert>

namespace tf {

// Hands out slot indices and takes them back in two steps. Allocate pops a free index, resets the
// slot and appends it to the active list. Retire only marks the slot dead, so a loop over that
// list can carry on, and Compact later drops it from the list and frees the index.
std::uint32_t TweenPool::Allocate() {
  if (free_.empty()) {
    const auto base = static_cast<std::uint32_t>(chunks_.size() * kChunkSize);
    chunks_.push_back(std::make_unique<TweenSlot[]>(kChunkSize));
    free_.reserve(free_.size() + kChunkSize);
    // Pushed in reverse because indices are taken from the back: the first chunk hands out 0, 1, 2
    // and so on.
    for (std::uint32_t i = kChunkSize; i-- > 0;) free_.push_back(base + i);
    // Room for every slot, so later retirements and activations never allocate.
    retired_.reserve(Capacity());
    active_.reserve(Capacity());
  }
  const std::uint32_t index = free_.back();
  free_.pop_back();
  TweenSlot& s = (*this)[index];
  const std::uint32_t generation = s.generation;
  s.state = TweenState::Paused;
  s.kind = TweenKind::LocalPosition;
  s.ease = kDefaultEase;
  s.loopType = LoopType::Restart;
  s.started = false;
  s.relative = false;
  s.owned = false;
  s.generation = generation;
  s.duration = 0;
  s.inverseDuration = 0;
  s.delay = 0;
  s.clock = 0;
  s.loop = 0;
  s.loops = 1;
  s.target = RefBase();
  s.from = s.to = Vec4(0);
  s.vibrato = 0;
  s.elasticity = 1;
  s.path = RefBase();
  s.ids[0] = s.ids[1] = kNoTweenId;
  active_.push_back(index);
  ++live_;
  return index;
}

TweenSlot* TweenPool::Find(std::uint32_t index, std::uint32_t generation) {
  if (index >= Capacity()) return nullptr;
  TweenSlot& s = (*this)[index];
  return s.generation == generation && s.Live() ? &s : nullptr;
}

void TweenPool::Retire(std::uint32_t index) {
  TweenSlot& s = (*this)[index];
  // A second retirement would put the index in the free list twice and lower the live count again.
  if (!s.Live()) return;
  s.state = TweenState::Dead;
  ++s.generation;
  retired_.push_back(index);
  --live_;
}

// Rewrites the active list in place, so it must not run while a loop is walking that list.
void TweenPool::Compact() {
  if (retired_.empty()) return;
  std::size_t out = 0;
  for (std::uint32_t index : active_)
    if ((*this)[index].state != TweenState::Dead) active_[out++] = index;
  active_.resize(out);
  for (std::uint32_t index : retired_) {
    TweenSlot& s = (*this)[index];
    // Captures are destroyed only now: a callback or setter may be the one that killed its tween.
    s.setter.Reset();
    s.onComplete.Reset();
    s.state = TweenState::Free;
    free_.push_back(index);
  }
  retired_.clear();
}

}  // namespace tf
