// Layer name table.
#include "platform/core/layers.h"

namespace tf {
namespace {
// Holds the single table of layer names shared by lookups, renames and resets, built with its two
// built-in names on first use.
std::array<std::string, Layers::kCount>& Names() {
  static std::array<std::string, Layers::kCount> names = [] {
    std::array<std::string, Layers::kCount> n;
    n[Layers::kDefault] = "Default";
    n[Layers::kIgnoreRaycast] = "IgnoreRaycast";
    return n;
  }();
  return names;
}
}  // namespace

int Layers::IndexOf(std::string_view name) {
  // Unnamed slots hold empty strings, so an empty name would otherwise match one, slot 1 in the
  // built-in table.
  if (name.empty()) return -1;
  const auto& n = Names();
  for (int i = 0; i < kCount; ++i)
    if (n[i] == name) return i;
  // If two slots share a name, the lower index has already won.
  return -1;
}

const std::string& Layers::NameOf(int index) {
  static const std::string empty;
  return index >= 0 && index < kCount ? Names()[index] : empty;
}

void Layers::SetName(int index, std::string_view name) {
  if (index >= 0 && index < kCount) Names()[index] = std::string(name);
}

void Layers::Reset() {
  auto& n = Names();
  n = {};
  n[kDefault] = "Default";
  n[kIgnoreRaycast] = "IgnoreRaycast";
}

}  // namespace tf
