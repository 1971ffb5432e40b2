// The player's progress: map operations and save timing.
#include "platform/store/progress_store.h"

namespace tf {

ProgressStore::ProgressStore(StoreBackend& backend) : backend_(backend) {
  loadedAs_ = backend_.Load(values_);
  // A copy recovered from the backup, or what was saved from a damaged file, is written back at
  // the first save, so the damaged or missing file is replaced by the data the player has.
  dirty_ = loadedAs_ == LoadResult::Recovered || loadedAs_ == LoadResult::Salvaged;
}

bool ProgressStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int32_t ProgressStore::Read(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

void ProgressStore::Write(std::string_view key, int32_t value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
    dirty_ = true;
  } else if (it->second != value) {
    it->second = value;
    dirty_ = true;
  }
}

bool ProgressStore::SaveIfDirty() {
  if (!dirty_) return true;
  if (!backend_.Save(values_)) return false;
  dirty_ = false;
  return true;
}

std::vector<std::string> ProgressStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& entry : values_) keys.push_back(entry.first);
  return keys;
}

}  // namespace tf
