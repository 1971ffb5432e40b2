// The progress file's text: one JSON object of key to 32-bit integer, and the checks on reading it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/store_backend.h"

namespace tf {

// Fills `values` from `text`. Returns an empty string if the text is a valid progress file,
// otherwise what is wrong with it (and `values` is to be ignored). Rejects anything but one
// object whose values are all integers in 32-bit range, and duplicate keys.
std::string ParseProgressJson(std::string_view text, ProgressMap& values);

// What a damaged progress file still holds.
struct ProgressSalvage {
  std::vector<std::string> dropped;  // keys whose value was not a 32-bit integer, or repeated
  int unreadFromLine = 0;            // > 0: the text stops being JSON on this line; nothing after it is known
};

// Keeps every key of `text` whose value is a 32-bit integer (the first, when a key repeats) and
// lists the others. Reading stops where the text stops being JSON; what came before is kept.
// Nothing is kept when the top level is not an object.
ProgressSalvage SalvageProgressJson(std::string_view text, ProgressMap& values);

// `key` as a JSON string, so that any key fits on one log line.
std::string QuoteKey(std::string_view key);

// Sorted keys, one per line, newline at the end.
std::string FormatProgressJson(const ProgressMap& values);

}  // namespace tf
