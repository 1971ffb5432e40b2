// Replaces global operator new/delete in benchmark programs to count heap allocations.
#include "bench/alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {
std::size_t gAllocations = 0;
}

namespace tf::bench {
std::size_t AllocationCount() { return gAllocations; }
}  // namespace tf::bench

void* operator new(std::size_t n) {
  ++gAllocations;
  // malloc(0) may return null, which would pass for running out of memory here, so a zero-size
  // request asks for one byte instead.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Goes through the scalar form, so an array counts as one allocation.
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
