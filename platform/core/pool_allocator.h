// Size-class free lists for objects that come and go every few frames (clones, routine frames).
#pragma once
#include <cstddef>

namespace tf {

// Single-threaded: the engine runs on its main thread. Blocks are never returned to the system,
// so a steady state of creations and removals reuses memory instead of reaching the heap.
class PoolAllocator {
 public:
  static void* Allocate(std::size_t size);
  static void Free(void* p, std::size_t size);
  // Heap requests made by the pool itself since start; benchmarks read it.
  static std::size_t ChunkCount();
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
