// The broad phase of a world with few colliders: every collider's box kept by slot, four side by
// side, and tested four at a time (a block of four none of whose layers is wanted is passed over).
// Below a hundred or so boxes this beats any tree, needs no upkeep when a box moves, and answers in
// slot order by construction.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/check.h"
#include "platform/physics/aabb.h"

namespace tf {

class SlotScan {
 public:
  // Covers slots [0, slots); new slots hold no layer, so no query finds them.
  void Resize(int slots) {
    blocks_.resize(static_cast<std::size_t>((slots + kLanes - 1) / kLanes));
    layers_.resize(blocks_.size());
  }
  void Reset() {
    blocks_.clear();
    layers_.clear();
  }
  int Slots() const { return static_cast<int>(blocks_.size()) * kLanes; }

  void Set(int slot, const PhysicsAabb& box, std::uint32_t layerBit, bool trigger) {
    TF_ASSERT(slot >= 0 && slot < Slots(), "broad-phase slot out of range");
    Block& b = blocks_[static_cast<std::size_t>(slot / kLanes)];
    const int k = slot % kLanes;
    SetBoxLane(b, k, box);
    b.solid[k] = static_cast<std::int32_t>(trigger ? 0 : layerBit);
    b.trigger[k] = static_cast<std::int32_t>(trigger ? layerBit : 0);
    BlockLayers& l = layers_[static_cast<std::size_t>(slot / kLanes)];
    l.solid = static_cast<std::uint32_t>(b.solid[0] | b.solid[1] | b.solid[2] | b.solid[3]);
    l.trigger = static_cast<std::uint32_t>(b.trigger[0] | b.trigger[1] | b.trigger[2] | b.trigger[3]);
  }
  void SetBox(int slot, const PhysicsAabb& box) {
    TF_ASSERT(slot >= 0 && slot < Slots(), "broad-phase slot out of range");
    SetBoxLane(blocks_[static_cast<std::size_t>(slot / kLanes)], slot % kLanes, box);
  }
  void Empty(int slot) { Set(slot, PhysicsAabb{}, 0, false); }
  PhysicsAabb Box(int slot) const {
    TF_ASSERT(slot >= 0 && slot < Slots(), "broad-phase slot out of range");
    const Block& b = blocks_[static_cast<std::size_t>(slot / kLanes)];
    const int k = slot % kLanes;
    return {{b.minX[k], b.minY[k], b.minZ[k]}, {b.maxX[k], b.maxY[k], b.maxZ[k]}};
  }

  // Calls fn(slot), in ascending slot order, for every slot of `filter` whose box overlaps `box`
  // (touching counts) and whose layer is in `mask`; fn returns false to stop.
  template <class F>
  void Query(const PhysicsAabb& box, std::uint32_t mask, LeafFilter filter, F&& fn) const {
    const Bits solidMask = Bits{} + static_cast<std::int32_t>(filter != LeafFilter::Trigger ? mask : 0);
    const Bits triggerMask = Bits{} + static_cast<std::int32_t>(filter != LeafFilter::Solid ? mask : 0);
    const std::uint32_t solidBits = filter != LeafFilter::Trigger ? mask : 0;
    const std::uint32_t triggerBits = filter != LeafFilter::Solid ? mask : 0;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
      if (!layers_[i].Wanted(solidBits, triggerBits)) continue;  // nothing of these layers here
      const Block& b = blocks_[i];
      const Bits hit = (b.minX <= box.max.x) & (b.maxX >= box.min.x) & (b.minY <= box.max.y) & (b.maxY >= box.min.y) &
                       (b.minZ <= box.max.z) & (b.maxZ >= box.min.z) &
                       (((b.solid & solidMask) | (b.trigger & triggerMask)) != 0);
      const Bits lane = hit & Bits{1, 2, 4, 8};
      for (unsigned m = static_cast<unsigned>(lane[0] | lane[1] | lane[2] | lane[3]); m; m &= m - 1)
        if (!fn(static_cast<int>(i) * kLanes + __builtin_ctz(m))) return;
    }
  }

  // fn(slot, maxT) -> new maxT (negative stops), in ascending slot order, for every slot of
  // `filter` whose box the ray from `o` along the unit `dir` meets within maxT (touching counts).
  template <class F>
  void Raycast(const Vec3& o, const Vec3& dir, float maxT, std::uint32_t mask, LeafFilter filter, F&& fn) const {
    // A ray parallel to an axis meets a box only if it runs within the box's slab of that axis.
    bool flat[3];
    Vec3 inv;
    for (int i = 0; i < 3; ++i) {
      flat[i] = std::abs(dir[i]) < 1e-20f;
      inv[i] = flat[i] ? 0.0f : 1.0f / dir[i];
    }
    const Bits solidMask = Bits{} + static_cast<std::int32_t>(filter != LeafFilter::Trigger ? mask : 0);
    const Bits triggerMask = Bits{} + static_cast<std::int32_t>(filter != LeafFilter::Solid ? mask : 0);
    const std::uint32_t solidBits = filter != LeafFilter::Trigger ? mask : 0;
    const std::uint32_t triggerBits = filter != LeafFilter::Solid ? mask : 0;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
      if (!layers_[i].Wanted(solidBits, triggerBits)) continue;
      const Block& b = blocks_[i];
      Floats lo = Floats{} + 0.0f, hi = Floats{} + maxT;
      Bits inside = Bits{} - 1;
      auto axis = [&](int a, const Floats& min, const Floats& max) {
        if (flat[a]) {
          inside &= (min <= o[a]) & (max >= o[a]);
          return;
        }
        const Floats t0 = (min - o[a]) * inv[a], t1 = (max - o[a]) * inv[a];
        lo = Max(lo, Min(t0, t1));
        hi = Min(hi, Max(t0, t1));
      };
      axis(0, b.minX, b.maxX);
      axis(1, b.minY, b.maxY);
      axis(2, b.minZ, b.maxZ);
      const Bits hit = inside & (lo <= hi) & (((b.solid & solidMask) | (b.trigger & triggerMask)) != 0);
      const Bits lane = hit & Bits{1, 2, 4, 8};
      for (unsigned m = static_cast<unsigned>(lane[0] | lane[1] | lane[2] | lane[3]); m; m &= m - 1) {
        const int k = __builtin_ctz(m);
        if (lo[k] > maxT) continue;  // an earlier hit of this block came nearer
        maxT = fn(static_cast<int>(i) * kLanes + k, maxT);
        if (maxT < 0) return;
      }
    }
  }

 private:
  // Four boxes in vector registers (plain code where the target has none).
  using Floats = float __attribute__((vector_size(16)));
  using Bits = std::int32_t __attribute__((vector_size(16)));
  static constexpr int kLanes = 4;
  struct Block {
    Floats minX{}, minY{}, minZ{}, maxX{}, maxY{}, maxZ{};
    Bits solid{}, trigger{};  // the slot's layer bit as solid or as trigger; both 0 for a free slot
  };
  static Floats Min(Floats a, Floats b) { return a < b ? a : b; }
  static Floats Max(Floats a, Floats b) { return a > b ? a : b; }
  std::vector<Block> blocks_;
  // By block: the layer bits of its solid slots and of its trigger slots, so a search for triggers
  // passes over blocks of solid colliders alone.
  struct BlockLayers {
    std::uint32_t solid = 0, trigger = 0;
    bool Wanted(std::uint32_t solidMask, std::uint32_t triggerMask) const {
      return ((solid & solidMask) | (trigger & triggerMask)) != 0;
    }
  };
  std::vector<BlockLayers> layers_;
};

}  // namespace tf
