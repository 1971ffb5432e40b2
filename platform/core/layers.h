// Names of the 32 object layers; content refers to layers and layer masks by these names.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tf {

class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;

  // -1 when no layer has that name.
  static int IndexOf(std::string_view name);
  static const std::string& NameOf(int index);
  static void SetName(int index, std::string_view name);
  // Back to the built-in table: only "Default" (0) and "IgnoreRaycast" (2).
  static void Reset();
  static std::uint32_t MaskOf(std::string_view name) {
    const int i = IndexOf(name);
    return i < 0 ? 0u : 1u << i;
  }
};

}  // namespace tf
