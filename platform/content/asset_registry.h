// Named shared assets (meshes, materials, sprites, clips) that content files refer to by name.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tf {

// Filled by the modules that own the assets, read by the content loader. Addresses must stay
// valid for as long as loaded content may point at them.
class AssetRegistry {
 public:
  // A second registration under the same kind and name replaces the first.
  void Register(std::string_view kind, std::string_view name, const void* asset);
  // Null when nothing of that kind has that name.
  const void* Find(std::string_view kind, std::string_view name) const;

  // Typed helpers for asset types with `name` and `kAssetKind`.
  template <class T>
  void Add(const T& asset) {
    Register(T::kAssetKind, asset.name, &asset);
  }
  template <class T>
  const T* Get(std::string_view name) const {
    return static_cast<const T*>(Find(T::kAssetKind, name));
  }

  std::size_t Size() const;
  void Clear() { kinds_.clear(); }

 private:
  using Names = std::map<std::string, const void*, std::less<>>;
  std::map<std::string, Names, std::less<>> kinds_;
};

}  // namespace tf
