// Components that receive one per-step call, bucketed by execution order.
#pragma once
#include <cstdint>
#include <vector>

namespace tf {

class Component;

class StepList {
 public:
  // `id` picks the slot in each component that remembers its place here (0 to 2).
  explicit StepList(int id) : id_(id) {}
  void Add(Component* c, int order);
  void Remove(Component* c, int order);
  // Room for `extra` more components of this order than it holds now.
  void Reserve(int order, std::size_t extra);
  // Calls fn for every component in execution order. Components added while it runs are skipped
  // this time; removed ones are skipped at once.
  template <class F>
  void ForEach(F&& fn) {
    ++iterating_;
    for (std::size_t b = 0; b < buckets_.size(); ++b) {
      const std::size_t n = buckets_[b].items.size();
      for (std::size_t i = 0; i < n; ++i) {
        Component* c = buckets_[b].items[i];
        if (c) fn(c);
      }
    }
    --iterating_;
  }
  // Drops removed entries; called once per frame at the removal point.
  void Compact();
  std::size_t Size() const;

 private:
  struct Bucket {
    int order;
    std::vector<Component*> items;
  };
  std::vector<Bucket> buckets_;
  int id_;
  int iterating_ = 0;
  bool holes_ = false;
};

}  // namespace tf
