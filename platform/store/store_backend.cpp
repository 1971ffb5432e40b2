// Names of load results, for logs and test output.
#include "platform/store/store_backend.h"

namespace tf {

const char* ToString(LoadResult result) {
  switch (result) {
    case LoadResult::Fresh: return "fresh";
    case LoadResult::Loaded: return "loaded";
    case LoadResult::Recovered: return "recovered";
    case LoadResult::Salvaged: return "salvaged";
    case LoadResult::Lost: return "lost";
    case LoadResult::Unreadable: return "unreadable";
  }
  return "?";
}

}  // namespace tf
