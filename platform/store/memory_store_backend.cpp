// Test backend: keeps the saved map in memory.
#include "platform/store/memory_store_backend.h"

#include <algorithm>

namespace tf {

LoadResult MemoryStoreBackend::Load(ProgressMap& values) {
  ++loadCount_;
  values = saved_;
  return hasSaved_ ? LoadResult::Loaded : LoadResult::Fresh;
}

bool MemoryStoreBackend::Save(const ProgressMap& values) {
  if (failSaves_) return false;
  // A save usually changes numbers only: they are copied over the saved ones, so the keys' strings
  // are not made again every time.
  const bool sameKeys = saved_.size() == values.size() &&
                        std::equal(saved_.begin(), saved_.end(), values.begin(),
                                   [](const auto& a, const auto& b) { return a.first == b.first; });
  if (sameKeys) {
    auto to = saved_.begin();
    for (const auto& entry : values) (to++)->second = entry.second;
  } else {
    saved_ = values;
  }
  hasSaved_ = true;
  ++saveCount_;
  return true;
}

}  // namespace tf
