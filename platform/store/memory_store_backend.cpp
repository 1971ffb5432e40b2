// Test backend: keeps the saved map in memory.
#include "platform/store/memory_store_backend.h"

namespace tf {

LoadResult MemoryStoreBackend::Load(ProgressMap& values) {
  ++loadCount_;
  values = saved_;
  return hasSaved_ ? LoadResult::Loaded : LoadResult::Fresh;
}

bool MemoryStoreBackend::Save(const ProgressMap& values) {
  if (failSaves_) return false;
  saved_ = values;
  hasSaved_ = true;
  ++saveCount_;
  return true;
}

}  // namespace tf
