// Asset lookup by kind and name.
#include "platform/content/asset_registry.h"

namespace tf {

void AssetRegistry::Register(std::string_view kind, std::string_view name, const void* asset) {
  // std::less<> lets string_view keys be looked up directly; a std::string is built only for a new
  // entry.
  auto k = kinds_.find(kind);
  if (k == kinds_.end()) k = kinds_.emplace(std::string(kind), Names{}).first;
  auto n = k->second.find(name);
  if (n == k->second.end())
    k->second.emplace(std::string(name), asset);
  else
    n->second = asset;
}

// The pointer is untyped: Get relies on the kind alone when it casts to T.
const void* AssetRegistry::Find(std::string_view kind, std::string_view name) const {
  auto k = kinds_.find(kind);
  if (k == kinds_.end()) return nullptr;
  auto n = k->second.find(name);
  return n == k->second.end() ? nullptr : n->second;
}

std::size_t AssetRegistry::Size() const {
  std::size_t n = 0;
  // One name under two kinds counts twice.
  for (const auto& [kind, names] : kinds_) n += names.size();
  return n;
}

}  // namespace tf
