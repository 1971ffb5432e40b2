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

}  // namespace tf
