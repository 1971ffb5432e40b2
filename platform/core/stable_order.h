// Stable in-place sort by execution order that never allocates (std::stable_sort may).
#pragma once
#include <cstddef>
#include <vector>

namespace tf {

// Insertion sort: the lists it sorts are nearly sorted and mostly one order, so it is linear there.
template <class T, class Key>
void StableSortByKey(std::vector<T>& v, std::size_t first, std::size_t last, Key key) {
  for (std::size_t i = first + 1; i < last; ++i) {
    T x = v[i];
    const auto k = key(x);
    std::size_t j = i;
    while (j > first && key(v[j - 1]) > k) {
      v[j] = v[j - 1];
      --j;
    }
    v[j] = x;
  }
}

}  // namespace tf
