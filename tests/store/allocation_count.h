// Heap allocations counted while a test asks for it (the test binary replaces operator new).
#pragma once

namespace tf::test {
extern bool gCountAllocations;
extern int gAllocations;
}  // namespace tf::test
