// The store test binary's operator new: counts heap allocations while a test asks for it. In a
// file of its own, so no other code is compiled where the replacement could be inlined.
#include "tests/store/allocation_count.h"

#include <cstdlib>
#include <new>

namespace tf::test {
bool gCountAllocations = false;
int gAllocations = 0;
}  // namespace tf::test

void* operator new(std::size_t size) {
  if (tf::test::gCountAllocations) ++tf::test::gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
