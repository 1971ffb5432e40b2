// A content file's text and its parsed JSON; finds the line of any value again for error messages.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tf {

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
  // and returns false; no input makes it throw.
  bool ReadFile(const std::string& path, const std::string& label);
  bool Parse(std::string text, const std::string& label);

  const nlohmann::json& Root() const { return root_; }
  const std::string& Text() const { return text_; }

  // 1-based line where the value at `path` starts (for a member: where its key is), 0 when the
  // path is not in the text. The first call indexes the text once; later ones only look up.
  int LineOf(const JsonPath& path) const;

  // 1-based line and column of a byte offset into `text`.
  static void LineColumnAt(std::string_view text, std::size_t offset, int& line, int& column);

 private:
  struct LineIndex;
  std::string text_;
  nlohmann::json root_;
  mutable std::unique_ptr<LineIndex> index_;
};

}  // namespace tf
