// Names of the 32 object layers; content refers to layers and layer masks by these names.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tf {

// One table per world (World::GetLayers), filled from the project's layer file at start-up.
class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;

  Layers() { Reset(); }

  // -1 when no layer has that name.
  int IndexOf(std::string_view name) const;
  // Empty when the layer has no name.
  const std::string& NameOf(int index) const;
  void SetName(int index, std::string_view name);
  // Back to the built-in table: only "Default" (0) and "IgnoreRaycast" (2).
  void Reset();
  std::uint32_t MaskOf(std::string_view name) const {
    const int i = IndexOf(name);
    return i < 0 ? 0u : 1u << i;
  }

 private:
  std::array<std::string, kCount> names_;
};

}  // namespace tf
