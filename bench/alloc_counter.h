// Counts heap allocations made through global operator new, for the zero-allocation figures.
#pragma once
#include <cstddef>

namespace tf::bench {
std::size_t AllocationCount();

// Runs `step` once per benchmark iteration; returns the heap allocations it made per run.
template <class State, class Step>
double AllocationsPerRun(State& state, Step&& step) {
  std::size_t allocations = 0;
  long runs = 0;
  for (auto _ : state) {
    const std::size_t before = AllocationCount();
    step();
    allocations += AllocationCount() - before;
    ++runs;
  }
  return runs ? static_cast<double>(allocations) / static_cast<double>(runs) : 0.0;
}
}  // namespace tf::bench
