// The player's progress: a flat map of string keys to 32-bit integers that outlives every run.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/saturating.h"  // every sum or product of stored values goes through it
#include "platform/store/store_backend.h"

namespace tf {

// Absent keys read 0. Writes are visible at once; persisting them is SaveIfDirty's job, which
// the app calls at the end of every frame and at exit. Reads and writes of keys already present
// do not allocate.
class ProgressStore {
 public:
  // Loads from `backend`, which must outlive the store.
  explicit ProgressStore(StoreBackend& backend);
  ProgressStore(const ProgressStore&) = delete;
  ProgressStore& operator=(const ProgressStore&) = delete;

  // True if the key has ever been written.
  bool HasKey(std::string_view key) const;
  // The stored value, or 0 if the key is absent.
  int32_t Read(std::string_view key) const;
  void Write(std::string_view key, int32_t value);

  // Saves if anything changed since the last successful save. Returns false only when a save
  // was needed and failed; the store then stays dirty and the next call tries again.
  bool SaveIfDirty();
  bool IsDirty() const { return dirty_; }

  // How the store's contents were found at start-up.
  LoadResult LoadedAs() const { return loadedAs_; }

  // Every key with its value, in sorted key order.
  template <typename Fn>
  void ForEach(Fn&& fn) const {
    for (const auto& [key, value] : values_) fn(std::string_view(key), value);
  }
  std::vector<std::string> Keys() const;
  const ProgressMap& Values() const { return values_; }

 private:
  StoreBackend& backend_;
  ProgressMap values_;
  LoadResult loadedAs_;
  bool dirty_ = false;
};

}  // namespace tf
