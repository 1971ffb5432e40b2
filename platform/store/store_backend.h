// Where the progress store's map lives between runs: one small interface per target.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace tf {

// Sorted, and searchable by std::string_view without building a std::string.
using ProgressMap = std::map<std::string, int32_t, std::less<>>;

enum class LoadResult {
  Fresh,      // nothing saved yet: the map is empty
  Loaded,     // the saved map, as it was written
  Recovered,  // the saved copy was damaged or missing; the previous good copy was loaded
  Salvaged,   // damaged, and no good copy exists: the keys that could still be read were kept
  Lost,       // damaged, and no good copy exists: nothing could be kept, the map is empty
  Unreadable, // the saved copy could not be read: it is left alone and this run writes nothing
};

const char* ToString(LoadResult result);

class StoreBackend {
 public:
  virtual ~StoreBackend() = default;
  // Fills `values` (which arrives empty) from what was saved. Damage is reported by the backend.
  virtual LoadResult Load(ProgressMap& values) = 0;
  // Persists the whole map; false if it could not (the last saved map is then still intact).
  virtual bool Save(const ProgressMap& values) = 0;
};

}  // namespace tf
