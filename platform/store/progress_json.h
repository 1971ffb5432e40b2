// The progress file's text: one JSON object of key to 32-bit integer, and the checks on reading it.
#pragma once
#include <string>
#include <string_view>

#include "platform/store/store_backend.h"

namespace tf {

// Fills `values` from `text`. Returns an empty string if the text is a valid progress file,
// otherwise what is wrong with it (and `values` is to be ignored). Rejects anything but one
// object whose values are all integers in 32-bit range, and duplicate keys.
std::string ParseProgressJson(std::string_view text, ProgressMap& values);

// Sorted keys, one per line, newline at the end.
std::string FormatProgressJson(const ProgressMap& values);

}  // namespace tf
