// A four-way tree of the colliders' tight boxes for the game's ray and overlap queries, which test
// four boxes at a time. Built every few physics steps and refitted in between; colliders much
// larger than the scene's other parts (the road) sit at the root, so a ray meets them first.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/physics/collider_proxy.h"
#include "platform/physics/dynamic_tree.h"

namespace tf {

class QueryTree {
 public:
  void Build(const std::vector<ColliderProxy>& proxies);
  // Keeps the shape of the tree and takes every box anew from the colliders (switched-off ones
  // drop out); much cheaper than Build, a little looser as things move.
  void Refit(const std::vector<ColliderProxy>& proxies);
  void Clear() {
    used_ = 0;
    leaves_.clear();
  }
  bool Empty() const { return used_ == 0; }

  // fn(ProxyId, maxT) -> new maxT (negative stops) for leaves whose box the ray (unit dir) meets.
  template <class F>
  void Raycast(const Vec3& o, const Vec3& dir, float maxT, std::uint32_t mask, LeafFilter filter, F&& fn) const {
    if (used_ == 0) return;
    // A ray parallel to an axis meets a box only if it runs within the box's slab of that axis
    // (taking it as slightly tilted would lose a ray along a face).
    int flatAxes = 0;  // bit a: the ray is parallel to axis a
    Vec3 inv;
    for (int i = 0; i < 3; ++i) {
      const bool flat = std::abs(dir[i]) < 1e-20f;
      flatAxes |= flat << i;
      inv[i] = flat ? 0.0f : 1.0f / dir[i];
    }
    struct Waiting {
      int node;
      float t;
    };
    Waiting stack[kStack];
    int top = 0;
    const std::uint32_t solidMask = filter != LeafFilter::Trigger ? mask : 0;
    const std::uint32_t triggerMask = filter != LeafFilter::Solid ? mask : 0;
    int node = 0;
    for (;;) {
      const Node& n = nodes_[node];
      float lo[4], hi[4];
      switch (flatAxes) {  // the same for the whole ray: each case is straight code over the lanes
        case 0: RayLanes<0>(n, o, inv, maxT, lo, hi); break;
        case 1: RayLanes<1>(n, o, inv, maxT, lo, hi); break;
        case 2: RayLanes<2>(n, o, inv, maxT, lo, hi); break;
        case 3: RayLanes<3>(n, o, inv, maxT, lo, hi); break;
        case 4: RayLanes<4>(n, o, inv, maxT, lo, hi); break;
        case 5: RayLanes<5>(n, o, inv, maxT, lo, hi); break;
        case 6: RayLanes<6>(n, o, inv, maxT, lo, hi); break;
        default: RayLanes<7>(n, o, inv, maxT, lo, hi); break;
      }
      // Leaves are tested at once (a big one, the ground, then cuts the ray short for the rest);
      // the walk goes on into the nearest branch and keeps the others for later.
      int next = -1;
      float nextT = 0;
      for (unsigned m = HitLanes(n, lo, hi, solidMask, triggerMask); m; m &= m - 1) {
        const int k = __builtin_ctz(m);
        const int c = n.child[k];
        if (c < 0) {
          maxT = fn(leaves_[~c], maxT);
          if (maxT < 0) return;
        } else if (next < 0) {
          next = c;
          nextT = lo[k];
        } else if (lo[k] < nextT) {
          stack[top++] = {next, nextT};
          next = c;
          nextT = lo[k];
        } else {
          stack[top++] = {c, lo[k]};
        }
      }
      if (next >= 0 && nextT <= maxT) {
        node = next;
        continue;
      }
      do {
        if (top == 0) return;
        --top;
      } while (stack[top].t > maxT);
      node = stack[top].node;
    }
  }

  // fn(ProxyId) for leaves whose box overlaps `box`; false stops.
  template <class F>
  void Query(const PhysicsAabb& box, std::uint32_t mask, LeafFilter filter, F&& fn) const {
    if (used_ == 0) return;
    int stack[kStack];
    int top = 0;
    stack[top++] = 0;
    const std::uint32_t solidMask = filter != LeafFilter::Trigger ? mask : 0;
    const std::uint32_t triggerMask = filter != LeafFilter::Solid ? mask : 0;
    while (top) {
      const Node& n = nodes_[stack[--top]];
      for (unsigned m = BoxLanes(n, box, solidMask, triggerMask); m; m &= m - 1) {
        const int c = n.child[__builtin_ctz(m)];
        if (c < 0) {
          if (!fn(leaves_[~c])) return;
        } else {
          stack[top++] = c;
        }
      }
    }
  }

 private:
  static constexpr int kStack = 256;

  // Children stored side by side, coordinate by coordinate, so the four tests vectorise.
  struct alignas(64) Node {
    float minX[4], minY[4], minZ[4], maxX[4], maxY[4], maxZ[4];
    int child[4];  // >= 0 a node, < 0 ~leaf
    std::uint32_t solid[4], trigger[4];
    int count;
  };
  // Lanes whose box overlaps `box` and which hold a wanted layer, as bits: the four lanes at once in
  // vector registers (plain code where the target has none).
  static unsigned BoxLanes(const Node& n, const PhysicsAabb& box, std::uint32_t solidMask, std::uint32_t triggerMask) {
    using Floats = float __attribute__((vector_size(16)));
    using Bits = std::int32_t __attribute__((vector_size(16)));
    auto load = [](const float* p) {
      Floats v;
      std::memcpy(&v, p, sizeof v);
      return v;
    };
    auto bits = [](const std::uint32_t* p) {
      Bits v;
      std::memcpy(&v, p, sizeof v);
      return v;
    };
    const Bits meets = (load(n.minX) <= box.max.x) & (box.min.x <= load(n.maxX)) & (load(n.minY) <= box.max.y) &
                       (box.min.y <= load(n.maxY)) & (load(n.minZ) <= box.max.z) & (box.min.z <= load(n.maxZ));
    const Bits wanted = ((bits(n.solid) & static_cast<std::int32_t>(solidMask)) |
                         (bits(n.trigger) & static_cast<std::int32_t>(triggerMask))) != 0;
    const Bits lane = meets & wanted & Bits{1, 2, 4, 8};
    return static_cast<unsigned>(lane[0] | lane[1] | lane[2] | lane[3]) & ((1u << n.count) - 1);
  }
  // Lanes whose box is met (lo <= hi) and which hold a wanted layer, as bits.
  static unsigned HitLanes(const Node& n, const float* lo, const float* hi, std::uint32_t solidMask,
                           std::uint32_t triggerMask);
  // The part of the ray within [0, maxT] inside each of the node's four boxes, as [lo, hi] (empty
  // when lo > hi); axes in Flat (bits) are those the ray runs parallel to.
  template <int Flat>
  static void RayLanes(const Node& n, const Vec3& o, const Vec3& inv, float maxT, float* lo, float* hi) {
    for (int k = 0; k < 4; ++k) {
      float l = 0, h = maxT;
      Slab<(Flat & 1) != 0>(n.minX[k], n.maxX[k], o.x, inv.x, l, h);
      Slab<(Flat & 2) != 0>(n.minY[k], n.maxY[k], o.y, inv.y, l, h);
      Slab<(Flat & 4) != 0>(n.minZ[k], n.maxZ[k], o.z, inv.z, l, h);
      lo[k] = l;
      hi[k] = h;
    }
  }
  template <bool Flat>
  static void Slab(float min, float max, float o, float inv, float& l, float& h) {
    if constexpr (Flat) {
      h = min <= o && o <= max ? h : -1.0f;
    } else {
      const float t0 = (min - o) * inv, t1 = (max - o) * inv;
      l = std::max(l, std::min(t0, t1));
      h = std::min(h, std::max(t0, t1));
    }
  }

  struct Item {
    PhysicsAabb box;
    Vec3 centroid;
    ProxyId id;
    std::uint32_t solid, trigger;
  };
  struct Summary {
    PhysicsAabb box;
    std::uint32_t solid, trigger;
  };
  // Splits items [begin, end) into up to four groups at centroid medians; returns the node made.
  int BuildRange(int begin, int end, Summary& out);
  void SetLane(int node, int lane, const Summary& s, int child);
  Summary LeafSummary(int item);
  int NewNode();

  std::vector<Item> items_;
  std::vector<Node> nodes_;  // only grows; the first used_ are the tree, parents before children
  std::vector<Summary> summaries_;  // each node's box and layers, for refitting
  int used_ = 0;
  std::vector<ProxyId> leaves_;
};

inline unsigned QueryTree::HitLanes(const Node& n, const float* lo, const float* hi, std::uint32_t solidMask,
                                    std::uint32_t triggerMask) {
  unsigned m = 0;
  for (int k = 0; k < 4; ++k)
    m |= static_cast<unsigned>(lo[k] <= hi[k] && ((n.solid[k] & solidMask) | (n.trigger[k] & triggerMask))) << k;
  return m & ((1u << n.count) - 1);
}

}  // namespace tf
