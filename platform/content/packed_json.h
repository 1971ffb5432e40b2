// The packed form of a content file: its parsed values written at build time, read back without
// scanning any text. The JSON file stays the source; a packed file only stands in for the exact
// text it was made from (JsonDocument::ReadFile checks that, and reads the text for error lines).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tf {

// A fast hash of a file's bytes: a packed file names the source text it was made from with it.
std::uint64_t ContentHash(std::string_view bytes);

// Where the packed form of <assetRoot>/<kind>/<name>.json lives under `packedRoot`
// ("scenes", "templates" or "config" for `kind`).
std::string PackedPath(const std::string& packedRoot, std::string_view kind, std::string_view name);

// Packs every <assetRoot>/scenes/*.json, templates/*.json and config/*.json into PackedPath(packedRoot, ...),
// writing only packs that changed and removing those whose source is gone or broken (the JSON is
// then read, and its errors reported, as ever). False, with `error` set, when a pack cannot be
// written.
bool PackContentFolder(const std::string& assetRoot, const std::string& packedRoot, std::string& error);

// A packed file's bytes: mapped from the file where the system can (no copy, no zeroed memory),
// read into memory otherwise.
class PackedBytes {
 public:
  // Null when the file is missing or unreadable.
  static std::unique_ptr<PackedBytes> Open(const std::string& path);
  explicit PackedBytes(std::string bytes) : owned_(std::move(bytes)), view_(owned_) {}
  ~PackedBytes();
  PackedBytes(const PackedBytes&) = delete;
  PackedBytes& operator=(const PackedBytes&) = delete;
  std::string_view View() const { return view_; }

 private:
  PackedBytes() = default;
  std::string owned_;
  std::string_view view_;
  void* map_ = nullptr;
};

// A source file's size and modification time as a number (nanoseconds; 0 when unknown), in one
// look at the file. A pack made a while after its source last changed records the time, and stands
// in for a file of that size and time without reading it; otherwise the text's hash decides.
void FileSizeAndStamp(const std::string& path, std::uint64_t& size, std::int64_t& stamp);

namespace packed {

// An array read in outline (JsonDocument::SetOutlineInactiveChildren): its slot and where its
// packed value is.
struct Outlined {
  const nlohmann::json* slot;
  std::size_t begin, end;
};

// The packed form of `root`, made from `text` whose file had `stamp` (FileSizeAndStamp; 0: none).
// `outlined(v)` gives the whole of an array value that a read in outline leaves in outline, null
// for every other value.
std::string Write(std::string_view text, std::int64_t stamp, const nlohmann::json& root,
                  const std::function<const nlohmann::json*(const nlohmann::json&)>& outlined);
// The pack was made from this very text.
bool MadeFromText(std::string_view packed, std::string_view text);
// The pack was made from a file of this size and stamp (never for stamp 0).
bool MadeFromFile(std::string_view packed, std::uint64_t size, std::int64_t stamp);
// The values of `packed` into `root` when it is whole; with `outlined`, the arrays marked for it
// are read in outline and listed there. False otherwise.
bool Read(std::string_view packed, nlohmann::json& root, std::vector<Outlined>* outlined);
// The whole of one value listed by Read, from the same `packed`.
bool ReadValue(std::string_view packed, std::size_t begin, std::size_t end, nlohmann::json& out);

}  // namespace packed
}  // namespace tf
