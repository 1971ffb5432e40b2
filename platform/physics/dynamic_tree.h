// Broad phase of a world with many colliders: a balanced tree of loose boxes, updated
// incrementally as colliders move.
//
// Leaves hold a user value (the collider slot) and the collider's layer bit; every node keeps the
// union of its leaves' layer bits, separately for solid and for trigger leaves, so queries with a
// layer mask (and a wish for solids or triggers only) skip whole branches.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/physics/aabb.h"

namespace tf {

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
  // Room for `leaves` more leaves (and their parents) than the tree has held.
  void Reserve(std::size_t leaves) { nodes_.reserve(nodes_.size() + 2 * leaves); }

  // Structure, for copying the tree into other forms.
  int Root() const { return root_; }
  bool IsLeaf(int i) const { return nodes_[i].child1 == kNull; }
  int Child1(int i) const { return nodes_[i].child1; }
  int Child2(int i) const { return nodes_[i].child2; }
  const PhysicsAabb& Box(int i) const { return nodes_[i].box; }

  int Height() const { return root_ == kNull ? 0 : nodes_[root_].height; }
  int LeafCount() const { return leafCount_; }
  // Checks links, boxes, heights and masks; for tests.
  bool Validate() const;

  // Calls fn(user) for every leaf of `filter` whose box overlaps `box` and whose layer is in
  // `mask`, in the order of a walk that takes each node's second child first; fn returns false to
  // stop.
  template <class F>
  void Query(const PhysicsAabb& box, std::uint32_t mask, LeafFilter filter, F&& fn) const {
    if (root_ == kNull) return;
    // Children are tested before they are kept, so the walk only visits nodes that meet the box.
    const Node* nodes = nodes_.data();
    auto meets = [&](const Node& n) { return (n.Layers(filter) & mask) && n.box.Overlaps(box); };
    if (!meets(nodes[root_])) return;
    int stack[kStack];
    int top = 0;
    stack[top++] = root_;
    while (top) {
      const Node& n = nodes[stack[--top]];
      if (n.child1 == kNull) {
        if (!fn(n.user)) return;
        continue;
      }
      if (meets(nodes[n.child1])) stack[top++] = n.child1;
      if (meets(nodes[n.child2])) stack[top++] = n.child2;
    }
  }

 private:
  // Balanced by rotations, so the height stays near 1.44 log2(leaves); 128 levels is far beyond use.
  static constexpr int kStack = 256;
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

  int Allocate();
  void Free(int i);
  void InsertLeaf(int leaf);
  void RemoveLeaf(int leaf);
  int Balance(int i);
  void Refit(int i);
  void ReplaceChild(int parent, int oldChild, int newChild);
  void RefitUp(int i);
  bool ValidateNode(int i, int parent, int& leaves) const;

  std::vector<Node> nodes_;
  int root_ = kNull;
  int free_ = kNull;
  int leafCount_ = 0;
};

}  // namespace tf
