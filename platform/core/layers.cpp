// Layer name table.
#include "platform/core/layers.h"

namespace tf {

// Keeps layer names by index and searches them in order, so the lowest index wins a shared name;
// an empty name is refused first, or it would match an unnamed slot.
int Layers::IndexOf(std::string_view name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (names_[i] == name) return i;
  return -1;
}

const std::string& Layers::NameOf(int index) const {
  // Static, so the returned reference outlives the call.
  static const std::string empty;
  return index >= 0 && index < kCount ? names_[index] : empty;
}

void Layers::SetName(int index, std::string_view name) {
  if (index >= 0 && index < kCount) names_[index] = std::string(name);
}

void Layers::Reset() {
  names_ = {};
  names_[kDefault] = "Default";
  names_[kIgnoreRaycast] = "IgnoreRaycast";
}

}  // namespace tf
