// Top-down build of the four-way query tree (oversized colliders at the root, the rest split at
// centroid medians along the longest axis) and refitting.
#include "platform/physics/query_tree.h"

#include <algorithm>

namespace tf {

int QueryTree::NewNode() {
  // Every lane is written when a node is made, so reused nodes need no clearing.
  if (used_ == static_cast<int>(nodes_.size())) {
    nodes_.emplace_back();
    summaries_.emplace_back();
  }
  return used_++;
}

void QueryTree::Refit(const std::vector<ColliderProxy>& proxies) {
  for (int i = used_ - 1; i >= 0; --i) {
    Node& n = nodes_[i];
    Summary all{};
    bool any = false;
    for (int k = 0; k < n.count; ++k) {
      Summary s{};
      const int c = n.child[k];
      if (c < 0) {
        const ProxyId id = leaves_[~c];
        const ColliderProxy& p = proxies[id.slot];
        if (p.collider && p.generation == id.generation) {
          s = {p.bounds, p.trigger ? 0u : p.layerBit, p.trigger ? p.layerBit : 0u};
        } else {
          s.box = PhysicsAabb{Vec3(1e30f), Vec3(-1e30f)};  // gone: no layers, so no walk enters the lane
        }
      } else {
        s = summaries_[c];
      }
      SetLane(i, k, s, c);
      if (s.box.min.x <= s.box.max.x) {
        all.box = any ? Union(all.box, s.box) : s.box;
        any = true;
      }
      all.solid |= s.solid;
      all.trigger |= s.trigger;
    }
    if (!any) all.box = PhysicsAabb{Vec3(1e30f), Vec3(-1e30f)};
    summaries_[i] = all;
  }
}

QueryTree::Summary QueryTree::LeafSummary(int item) {
  const Item& it = items_[item];
  return {it.box, it.solid, it.trigger};
}

void QueryTree::SetLane(int node, int lane, const Summary& s, int child) {
  Node& n = nodes_[node];
  SetBoxLane(n, lane, s.box);
  n.child[lane] = child;
  n.solid[lane] = s.solid;
  n.trigger[lane] = s.trigger;
}

void QueryTree::Build(const std::vector<ColliderProxy>& proxies) {
  Clear();
  items_.clear();
  PhysicsAabb all{};
  for (int i = 0; i < static_cast<int>(proxies.size()); ++i) {
    const ColliderProxy& p = proxies[i];
    if (!p.collider) continue;
    all = items_.empty() ? p.bounds : Union(all, p.bounds);
    items_.push_back({p.bounds, p.bounds.Center(), {i, p.generation}, p.trigger ? 0u : p.layerBit,
                      p.trigger ? p.layerBit : 0u});
  }
  const int count = static_cast<int>(items_.size());
  if (count == 0) return;
  // Up to three oversized colliders (more than half the scene along some axis) go to the root.
  const Vec3 extent = all.max - all.min;
  int big = 0;
  for (int i = 0; i < count && big < 3; ++i) {
    const Vec3 e = items_[i].box.max - items_[i].box.min;
    if (e.x > 0.5f * extent.x || e.y > 0.5f * extent.y || e.z > 0.5f * extent.z) std::swap(items_[i], items_[big++]);
  }
  Summary s;
  if (big == 0) {
    BuildRange(0, count, s);  // the root is node 0
    return;
  }
  const int root = NewNode();
  int lanes = 0;
  auto leafLane = [&](int item) {
    SetLane(root, lanes++, LeafSummary(item), ~static_cast<int>(leaves_.size()));
    leaves_.push_back(items_[item].id);
  };
  for (int i = 0; i < big; ++i) leafLane(i);
  if (count - big == 1) {
    leafLane(big);
  } else if (count > big) {
    const int child = BuildRange(big, count, s);
    SetLane(root, lanes++, s, child);
  }
  nodes_[root].count = lanes;
  for (int k = lanes; k < 4; ++k) SetLane(root, k, Summary{}, 0);
}

int QueryTree::BuildRange(int begin, int end, Summary& out) {
  const int node = NewNode();
  // Cut [begin, end) into up to four runs: halve at the median along the longest centroid axis,
  // then halve each half the same way.
  int cuts[5] = {begin, begin, begin, begin, end};
  int runs = 1;
  auto split = [&](int b, int e) {
    Vec3 lo = items_[b].centroid, hi = lo;
    for (int i = b + 1; i < e; ++i) {
      lo = glm::min(lo, items_[i].centroid);
      hi = glm::max(hi, items_[i].centroid);
    }
    const Vec3 d = hi - lo;
    const int axis = d.x > d.y ? (d.x > d.z ? 0 : 2) : (d.y > d.z ? 1 : 2);
    const int mid = b + (e - b) / 2;
    std::nth_element(items_.begin() + b, items_.begin() + mid, items_.begin() + e,
                     [axis](const Item& x, const Item& y) { return x.centroid[axis] < y.centroid[axis]; });
    return mid;
  };
  const int n = end - begin;
  if (n <= 4) {
    for (int i = 0; i < n; ++i) cuts[i] = begin + i;
    runs = n;
  } else {
    const int mid = split(begin, end);
    const int q1 = split(begin, mid), q3 = split(mid, end);
    cuts[0] = begin;
    cuts[1] = q1;
    cuts[2] = mid;
    cuts[3] = q3;
    runs = 4;
  }
  cuts[runs] = end;
  out = {};
  for (int k = 0; k < runs; ++k) {
    const int b = cuts[k], e = cuts[k + 1];
    Summary s;
    int child;
    if (e - b == 1) {
      s = LeafSummary(b);
      child = ~static_cast<int>(leaves_.size());
      leaves_.push_back(items_[b].id);
    } else {
      child = BuildRange(b, e, s);
    }
    SetLane(node, k, s, child);
    out.box = k == 0 ? s.box : Union(out.box, s.box);
    out.solid |= s.solid;
    out.trigger |= s.trigger;
  }
  nodes_[node].count = runs;
  for (int k = runs; k < 4; ++k) SetLane(node, k, Summary{}, 0);
  summaries_[node] = out;
  return node;
}

}  // namespace tf
