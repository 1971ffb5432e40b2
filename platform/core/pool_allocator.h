// Size-class free lists for objects that come and go every few frames (clones, routine frames).
#pragma once
#include <cstddef>
#include <vector>

namespace tf {

// Blocks asked of the pool, by block size: what a clone of a template takes, so a level can set
// the room for its clones aside when it loads.
struct PoolDemand {
  struct Entry {
    std::size_t size;
    std::size_t count;
  };
  std::vector<Entry> entries;  // one per size, in no particular order
  void Add(std::size_t size, std::size_t count);
  void Add(const PoolDemand& other, std::size_t times);
  void Clear() { entries.clear(); }
};

// Single-threaded: the engine runs on its main thread. Blocks are never returned to the system,
// so a steady state of creations and removals reuses memory instead of reaching the heap.
class PoolAllocator {
 public:
  static void* Allocate(std::size_t size);
  static void Free(void* p, std::size_t size);
  // Heap requests made by the pool itself since start; benchmarks read it.
  static std::size_t ChunkCount();
  // While a tally is open, every block handed out is added to it (one tally at a time).
  static void BeginTally(PoolDemand& tally);
  static void EndTally();
  // Makes sure every block size of `demand` has at least its count of blocks free or untouched,
  // so that many can be handed out without reaching the heap.
  static void Reserve(const PoolDemand& demand);
  // Blocks of `size` that can be handed out now without reaching the heap.
  static std::size_t Available(std::size_t size);
};

// A standard allocator over the pool, for containers of objects that are cloned often (a bullet's
// impact effect, its particle storage): their memory is reused instead of reaching the heap.
template <class T>
struct PoolStdAllocator {
  using value_type = T;
  PoolStdAllocator() = default;
  template <class U>
  PoolStdAllocator(const PoolStdAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(PoolAllocator::Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { PoolAllocator::Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolStdAllocator<U>&) const { return true; }
};

}  // namespace tf
