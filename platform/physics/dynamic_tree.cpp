// Insertion by least surface-area growth, removal, and rotations that keep the tree balanced.
#include "platform/physics/dynamic_tree.h"

#include <cassert>
#include <algorithm>

namespace tf {

// Takes the head of the free list, which is threaded through the parent fields, and grows nodes_
// only when that list is empty. Growing can move the whole array, so a Node reference taken before
// this call must not be used after it; indexes stay good. A reused node is reset, or it would keep
// old children, layer masks and the height of -1.
int DynamicTree::Allocate() {
  if (free_ == kNull) {
    nodes_.emplace_back();
    return static_cast<int>(nodes_.size()) - 1;
  }
  const int i = free_;
  free_ = nodes_[i].parent;
  nodes_[i] = Node{};
  return i;
}

void DynamicTree::Free(int i) {
  nodes_[i].parent = free_;
  nodes_[i].height = -1;
  free_ = i;
}

void DynamicTree::Clear() {
  nodes_.clear();
  root_ = free_ = kNull;
  leafCount_ = 0;
}

int DynamicTree::CreateLeaf(const PhysicsAabb& box, int user, std::uint32_t layerBit, bool trigger) {
  const int leaf = Allocate();
  Node& n = nodes_[leaf];
  n.box = box;
  n.user = user;
  n.height = 0;
  n.solidLayers = trigger ? 0 : layerBit;
  n.triggerLayers = trigger ? layerBit : 0;
  InsertLeaf(leaf);
  ++leafCount_;
  return leaf;
}

// The leaf has to be unlinked before it is freed, because Free overwrites the parent field that
// RemoveLeaf follows.
void DynamicTree::DestroyLeaf(int leaf) {
  RemoveLeaf(leaf);
  --leafCount_;
  Free(leaf);
}

// The leaf keeps its index, user value and layer masks, so an index held by the caller stays
// valid. RemoveLeaf frees the old parent node and InsertLeaf takes that same node off the free
// list again, so a move does not grow nodes_.
void DynamicTree::MoveLeaf(int leaf, const PhysicsAabb& box) {
  RemoveLeaf(leaf);
  nodes_[leaf].box = box;
  InsertLeaf(leaf);
}

void DynamicTree::SetLeafLayer(int leaf, std::uint32_t layerBit, bool trigger) {
  nodes_[leaf].solidLayers = trigger ? 0 : layerBit;
  nodes_[leaf].triggerLayers = trigger ? layerBit : 0;
  // Only the masks change here, not boxes or heights, so the ancestors are refitted without
  // Balance.
  for (int i = nodes_[leaf].parent; i != kNull; i = nodes_[i].parent) Refit(i);
}

// For inner nodes only: a leaf has no children to read. Both children must already be up to date,
// which is why callers work from the bottom up.
void DynamicTree::Refit(int i) {
  Node& n = nodes_[i];
  const Node& a = nodes_[n.child1];
  const Node& b = nodes_[n.child2];
  n.box = Union(a.box, b.box);
  n.height = 1 + std::max(a.height, b.height);
  n.solidLayers = a.solidLayers | b.solidLayers;
  n.triggerLayers = a.triggerLayers | b.triggerLayers;
}

void DynamicTree::RefitUp(int i) {
  while (i != kNull) {
    // Balance may put another node in this place, so the walk goes on from the index it returns.
    i = Balance(i);
    Refit(i);
    i = nodes_[i].parent;
  }
}

// Changes only the downward link; callers set newChild's parent themselves. With no parent,
// newChild becomes the root.
void DynamicTree::ReplaceChild(int parent, int oldChild, int newChild) {
  if (parent == kNull) {
    root_ = newChild;
    return;
  }
  Node& p = nodes_[parent];
  if (p.child1 == oldChild)
    p.child1 = newChild;
  else
    p.child2 = newChild;
}

void DynamicTree::InsertLeaf(int leaf) {
  if (root_ == kNull) {
    root_ = leaf;
    nodes_[leaf].parent = kNull;
    return;
  }
  const PhysicsAabb box = nodes_[leaf].box;
  // Walk down to the sibling that grows the tree's total area least.
  int i = root_;
  while (nodes_[i].child1 != kNull) {
    const Node& n = nodes_[i];
    const float area = n.box.Perimeter();
    const float combined = Union(n.box, box).Perimeter();
    // The price of stopping here and pairing the leaf with this whole subtree. Going further down
    // instead costs at least `inherit`, the growth of this node. With area 10 and combined 12,
    // cost is 24 and inherit 4; an inner child growing from 6 to 9 then costs 3 + 4 = 7, so the
    // walk descends.
    const float cost = 2 * combined;
    const float inherit = 2 * (combined - area);
    auto descend = [&](int c) {
      const Node& cn = nodes_[c];
      const float grown = Union(box, cn.box).Perimeter();
      return (cn.child1 == kNull ? grown : grown - cn.box.Perimeter()) + inherit;
    };
    const float c1 = descend(n.child1), c2 = descend(n.child2);
    if (cost < c1 && cost < c2) break;
    i = c1 < c2 ? n.child1 : n.child2;
  }
  const int sibling = i;
  const int oldParent = nodes_[sibling].parent;
  const int parent = Allocate();
  nodes_[parent].parent = oldParent;
  nodes_[parent].child1 = sibling;
  nodes_[parent].child2 = leaf;
  ReplaceChild(oldParent, sibling, parent);
  nodes_[sibling].parent = parent;
  nodes_[leaf].parent = parent;
  // The new parent still has height 0, at which Balance returns at once, so it needs its real
  // height before RefitUp.
  Refit(parent);
  RefitUp(parent);
}

void DynamicTree::RemoveLeaf(int leaf) {
  if (leaf == root_) {
    root_ = kNull;
    return;
  }
  const int parent = nodes_[leaf].parent;
  // Read before Free(parent) below, which reuses that field as the free-list link. If the parent
  // was the root, grand is kNull: the sibling becomes the root and RefitUp does nothing.
  const int grand = nodes_[parent].parent;
  const int sibling = nodes_[parent].child1 == leaf ? nodes_[parent].child2 : nodes_[parent].child1;
  ReplaceChild(grand, parent, sibling);
  nodes_[sibling].parent = grand;
  Free(parent);
  RefitUp(grand);
}

// Lifts the taller grandchild when the two sides differ in height by more than one.
int DynamicTree::Balance(int ia) {
  Node& a = nodes_[ia];
  if (a.child1 == kNull || a.height < 2) return ia;
  const int ib = a.child1, ic = a.child2;
  const int balance = nodes_[ic].height - nodes_[ib].height;
  // A difference above one means the taller child has height 2 or more, so both grandchildren
  // exist. Example: stay 0, up 2 with children 1 and 0. Afterwards a has height 1 and up has
  // height 2, where a had 3 before.
  if (balance > 1 || balance < -1) {
    const bool liftC = balance > 1;
    const int up = liftC ? ic : ib;      // the child that rises
    const int stay = liftC ? ib : ic;    // the child that stays under a
    const int g1 = nodes_[up].child1, g2 = nodes_[up].child2;
    const int tall = nodes_[g1].height > nodes_[g2].height ? g1 : g2;
    const int low = tall == g1 ? g2 : g1;
    // up takes a's place; a keeps `stay` and the lower grandchild; up keeps the taller one.
    nodes_[up].parent = a.parent;
    ReplaceChild(a.parent, ia, up);
    nodes_[up].child1 = ia;
    nodes_[up].child2 = tall;
    // From here a.parent is overwritten, so the old parent had to be read and relinked above.
    nodes_[ia].parent = up;
    nodes_[ia].child1 = stay;
    nodes_[ia].child2 = low;
    nodes_[low].parent = ia;
    nodes_[stay].parent = ia;
    nodes_[tall].parent = up;
    // a is now a child of up, so it is refitted first.
    Refit(ia);
    Refit(up);
    return up;
  }
  return ia;
}

// ---- checking -------------------------------------------------------------------------------------

bool DynamicTree::ValidateNode(int i, int parent, int& leaves) const {
  const Node& n = nodes_[i];
  if (n.parent != parent) return false;
  if (n.child1 == kNull) {
    ++leaves;
    return n.child2 == kNull && n.height == 0;
  }
  const Node& a = nodes_[n.child1];
  const Node& b = nodes_[n.child2];
  if (n.height != 1 + std::max(a.height, b.height)) return false;
  const PhysicsAabb u = Union(a.box, b.box);
  // Exact comparison is right, since Refit stored the union of these same two boxes.
  if (!(u.min == n.box.min && u.max == n.box.max)) return false;
  if (n.solidLayers != (a.solidLayers | b.solidLayers) || n.triggerLayers != (a.triggerLayers | b.triggerLayers)) return false;
  return ValidateNode(n.child1, i, leaves) && ValidateNode(n.child2, i, leaves);
}

bool DynamicTree::Validate() const {
  if (root_ == kNull) return leafCount_ == 0;
  int leaves = 0;
  return ValidateNode(root_, kNull, leaves) && leaves == leafCount_;
}

}  // namespace tf
