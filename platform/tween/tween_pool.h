// Stable slot pool of tweens: slots never move, and a killed slot is reused only after the frame's update.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/tween/tween_slot.h"

namespace tf {

// Slots live in fixed-size chunks, so a reference stays valid while callbacks create tweens. The
// active list keeps live slots in creation order, which is the order they update and complete in.
class TweenPool {
 public:
  static constexpr std::uint32_t kChunkSize = 256;

  // A fresh slot, appended to the active list, in state Paused with default settings.
  std::uint32_t Allocate();
  TweenSlot& operator[](std::uint32_t index) { return chunks_[index / kChunkSize][index % kChunkSize]; }
  const TweenSlot& operator[](std::uint32_t index) const { return chunks_[index / kChunkSize][index % kChunkSize]; }
  // Live slot behind a handle, or null when it has ended since.
  TweenSlot* Find(std::uint32_t index, std::uint32_t generation);

  // Ends a live slot: handles to it go stale at once; the memory is recycled by Compact().
  void Retire(std::uint32_t index);
  // Drops retired slots from the active list (keeping its order) and makes them reusable.
  void Compact();

  // Slots in creation order; entries may be retired until the next Compact().
  const std::vector<std::uint32_t>& Active() const { return active_; }
  std::size_t LiveCount() const { return live_; }
  std::size_t Capacity() const { return chunks_.size() * kChunkSize; }

 private:
  std::vector<std::unique_ptr<TweenSlot[]>> chunks_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> retired_;
  std::vector<std::uint32_t> active_;
  std::size_t live_ = 0;
};

}  // namespace tf
