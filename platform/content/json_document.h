// A content file's text and its parsed JSON; finds the line of any value again for error messages.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace tf {

class PackedBytes;

// One step from a JSON value into a member (key) or an element (index >= 0).
struct JsonStep {
  std::string key;
  int index = -1;
};
using JsonPath = std::vector<JsonStep>;

// Far above the largest scene (under 1 MB), low enough that a runaway file is refused at once.
constexpr std::size_t kMaxContentFileBytes = std::size_t{16} << 20;

class JsonDocument {
 public:
  JsonDocument();
  ~JsonDocument();
  JsonDocument(const JsonDocument&) = delete;
  JsonDocument& operator=(const JsonDocument&) = delete;

  // Reads and parses a regular file of at most kMaxContentFileBytes. On failure logs one line
  // ("content: FILE: cannot read file ..." or "content: FILE:LINE:COLUMN: malformed JSON: ...")
  // and returns false; no input makes it throw. With `packedPath`, the values are read from that
  // packed file (see packed_json.h) when it was made from this very file, without parsing it; the
  // text is then read when first needed (LineOf), so errors are located as from the JSON.
  bool ReadFile(const std::string& path, const std::string& label, const std::string& packedPath = {});
  bool Parse(std::string text, const std::string& label);

  // The packed form of this document, for the build to write; read the text with
  // SetOutlineInactiveChildren(true) first, so a packed read can leave the same values in outline.
  std::string Packed() const;
  // Parse, but the values come from `packed` when it was made from this very `text` (which is kept
  // for LineOf) and is whole; otherwise the text is parsed.
  bool ParseWithPacked(std::string text, std::string packed, const std::string& label);
  // The values came from a packed form.
  bool FromPacked() const { return packed_ != nullptr; }

  const nlohmann::json& Root() const { return root_; }
  const std::string& Text() const;

  // Set before reading: the "children" of an object whose "active" came earlier as false are
  // checked as JSON but kept only in outline (objects keep their "id", "components", "children"
  // and "instance", nothing else), since most such content is never built. Full() gives the whole
  // value the first time it is needed.
  void SetOutlineInactiveChildren(bool on) { outline_ = on; }
  // `value` itself, or the whole of it when it is an outline in this document.
  const nlohmann::json& Full(const nlohmann::json& value) const;

  // 1-based line where the value at `path` starts (for a member: where its key is), 0 when the
  // path is not in the text. The first call indexes the text once; later ones only look up.
  int LineOf(const JsonPath& path) const;

  // 1-based line and column of a byte offset into `text`.
  static void LineColumnAt(std::string_view text, std::size_t offset, int& line, int& column);

 private:
  struct LineIndex;
  struct Outline {
    std::size_t begin, end;  // the value's text
    std::unique_ptr<nlohmann::json> full;  // read on first use
  };
  void ReleaseOutlines();
  // The values of `bytes`, when whole; false, changing nothing, otherwise.
  bool TakePacked(std::unique_ptr<PackedBytes> bytes);
  mutable std::string text_;
  mutable std::string textPath_;  // read into text_ when first needed
  std::int64_t stamp_ = 0;        // of the file read (FileSizeAndStamp)
  std::unique_ptr<PackedBytes> packed_;  // the packed form the values came from: outlines point into it
  nlohmann::json root_;
  mutable std::unique_ptr<LineIndex> index_;
  bool outline_ = false;
  mutable std::unordered_map<const nlohmann::json*, Outline> outlines_;
};

}  // namespace tf
