// The packed form of a content file: its parsed values written at build time, read back without
// scanning any text. The JSON file stays the source; a packed file only stands in for the exact
// text it was made from (JsonDocument::ReadFile checks that, and keeps the text for error lines).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tf {

// A fast hash of a file's bytes: a packed file names the source text it was made from with it.
std::uint64_t ContentHash(std::string_view bytes);

// Where the packed form of <assetRoot>/<kind>/<name>.json lives under `packedRoot`
// ("scenes" or "templates" for `kind`).
std::string PackedPath(const std::string& packedRoot, std::string_view kind, std::string_view name);

// Packs every <assetRoot>/scenes/*.json and templates/*.json into PackedPath(packedRoot, ...),
// writing only packs that changed and removing those whose source is gone or broken (the JSON is
// then read, and its errors reported, as ever). False, with `error` set, when a pack cannot be
// written.
bool PackContentFolder(const std::string& assetRoot, const std::string& packedRoot, std::string& error);

namespace packed {

// An array read in outline (JsonDocument::SetOutlineInactiveChildren): its slot and where its
// packed value is.
struct Outlined {
  const nlohmann::json* slot;
  std::size_t begin, end;
};

// The packed form of `root`, made from `text`. `outlined(v)` gives the whole of an array value
// that a read in outline leaves in outline, null for every other value.
std::string Write(std::string_view text, const nlohmann::json& root,
                  const std::function<const nlohmann::json*(const nlohmann::json&)>& outlined);
// The values of `packed` into `root` when it was made from `text` and is whole; with `outlined`,
// the arrays marked for it are read in outline and listed there. False otherwise.
bool Read(std::string_view text, std::string_view packed, nlohmann::json& root, std::vector<Outlined>* outlined);
// A packed file's bytes; empty when it is missing or unreadable.
std::string ReadFile(const std::string& path);
// The whole of one value listed by Read, from the same `packed`.
bool ReadValue(std::string_view packed, std::size_t begin, std::size_t end, nlohmann::json& out);

}  // namespace packed
}  // namespace tf
