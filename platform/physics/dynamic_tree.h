// Broad phase: a balanced tree of loose boxes, updated incrementally as colliders move.
//
// Leaves hold a user value (the collider slot) and the collider's layer bit; every node keeps the
// union of its leaves' layer bits, separately for solid and for trigger leaves, so queries with a
// layer mask (and a wish for solids or triggers only) skip whole branches.
//
// A small tree is not walked: its leaves' boxes also sit side by side in blocks that a query tests
// four at a time, and the few leaves found are put in the order the walk would have met them. A
// leaf that passes has every ancestor pass too (their boxes and layers cover it), so both ways
// report the same leaves in the same order.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/physics/aabb.h"

namespace tf {

// Which leaves a query wants.
enum class LeafFilter : std::uint8_t { All, Solid, Trigger };

class DynamicTree {
 public:
  static constexpr int kNull = -1;

  int CreateLeaf(const PhysicsAabb& box, int user, std::uint32_t layerBit, bool trigger);
  void DestroyLeaf(int leaf);
  // Puts the leaf at its new box (removal and reinsertion).
  void MoveLeaf(int leaf, const PhysicsAabb& box);
  void SetLeafLayer(int leaf, std::uint32_t layerBit, bool trigger);
  const PhysicsAabb& LeafBox(int leaf) const { return nodes_[leaf].box; }
  int LeafUser(int leaf) const { return nodes_[leaf].user; }
  void Clear();

  // Structure, for copying the tree into other forms.
  int Root() const { return root_; }
  bool IsLeaf(int i) const { return nodes_[i].child1 == kNull; }
  int Child1(int i) const { return nodes_[i].child1; }
  int Child2(int i) const { return nodes_[i].child2; }
  const PhysicsAabb& Box(int i) const { return nodes_[i].box; }

  int Height() const { return root_ == kNull ? 0 : nodes_[root_].height; }
  int LeafCount() const { return leafCount_; }
  // Checks links, boxes, heights, masks and the scanned copy of the leaves; for tests.
  bool Validate() const;

  // Calls fn(user) for every leaf of `filter` whose box overlaps `box` and whose layer is in
  // `mask`, in the order of a walk that takes each node's second child first; fn returns false to
  // stop.
  template <class F>
  void Query(const PhysicsAabb& box, std::uint32_t mask, LeafFilter filter, F&& fn) const {
    // A NaN box would not stay out of its ancestors' unions, so the walk might not reach leaves
    // the scan finds: then the walk answers.
    if (!scanning_ || leafCount_ > kScanLeaves || Height() >= kMaxKeyDepth || nanLeaves_ > 0) {
      Walk(box, mask, filter, fn);
      return;
    }
    int found[kScanLeaves];
    const int n = ScanAndOrder(box, mask, filter, found);
    for (int i = 0; i < n; ++i)
      if (!fn(nodes_[found[i]].user)) return;
  }
  // The same by walking the tree whatever its size; the reference the scan is checked against.
  template <class F>
  void Walk(const PhysicsAabb& box, std::uint32_t mask, LeafFilter filter, F&& fn) const {
    if (root_ == kNull) return;
    int stack[kStack];
    int top = 0;
    stack[top++] = root_;
    while (top) {
      const Node& n = nodes_[stack[--top]];
      if (!(n.Layers(filter) & mask) || !n.box.Overlaps(box)) continue;
      if (n.child1 == kNull) {
        if (!fn(n.user)) return;
      } else {
        stack[top++] = n.child1;
        stack[top++] = n.child2;
      }
    }
  }

 private:
  // Balanced by rotations, so the height stays near 1.44 log2(leaves); 128 levels is far beyond use.
  static constexpr int kStack = 256;
  // Up to this many leaves, testing every leaf's box four at a time beats hopping from node to node.
  // The copy is not kept above kStopScanning leaves, and made again once down to kScanLeaves.
  static constexpr int kScanLeaves = 96;
  static constexpr int kStopScanning = 128;
  // A leaf's place in the walk is written as one bit per level in 64 bits.
  static constexpr int kMaxKeyDepth = 64;

  struct Node {
    PhysicsAabb box;
    int parent = kNull;  // next free node while on the free list
    int child1 = kNull;
    int child2 = kNull;
    int height = 0;  // leaf 0, free -1
    int user = -1;
    std::uint32_t solidLayers = 0;
    std::uint32_t triggerLayers = 0;
    std::uint32_t Layers(LeafFilter f) const {
      return f == LeafFilter::Solid ? solidLayers : f == LeafFilter::Trigger ? triggerLayers : solidLayers | triggerLayers;
    }
  };

  // Four leaves side by side in vector registers (plain code where the target has none).
  using Floats = float __attribute__((vector_size(16)));
  using Bits = std::int32_t __attribute__((vector_size(16)));
  static constexpr int kLanes = 4;
  struct ScanBlock {
    Floats minX, minY, minZ, maxX, maxY, maxZ;
    Bits solid, trigger;
    int leaf[kLanes];
    PhysicsAabb Box(int k) const { return {{minX[k], minY[k], minZ[k]}, {maxX[k], maxY[k], maxZ[k]}}; }
  };

  int Allocate();
  void Free(int i);
  void InsertLeaf(int leaf);
  void RemoveLeaf(int leaf);
  int Balance(int i);
  void Refit(int i);
  void ReplaceChild(int parent, int oldChild, int newChild);
  void RefitUp(int i);
  bool ValidateNode(int i, int parent, int& leaves) const;

  static bool HasNaN(const PhysicsAabb& b);
  void ScanAdd(int leaf, int lane);
  void ScanRemove(int leaf);
  void ScanWrite(int leaf);
  // Leaves passing the query, written to `out` in walk order; returns how many.
  int ScanAndOrder(const PhysicsAabb& box, std::uint32_t mask, LeafFilter filter, int* out) const;
  std::uint64_t WalkKey(int leaf) const;

  std::vector<Node> nodes_;
  std::vector<ScanBlock> scan_;  // the leaves' copy, kept while scanning_ (not for large trees)
  std::vector<int> laneOf_;      // by node: a leaf's lane in scan_ (apart, so nodes stay small)
  bool scanning_ = true;
  int nanLeaves_ = 0;  // leaves whose box has a NaN
  int root_ = kNull;
  int free_ = kNull;
  int leafCount_ = 0;
};

}  // namespace tf
