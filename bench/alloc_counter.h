// Counts heap allocations made through global operator new, for the zero-allocation figures.
#pragma once
#include <cstddef>

namespace tf::bench {
std::size_t AllocationCount();
}
