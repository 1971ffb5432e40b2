// Reading content files, malformed-JSON positions, and finding a value's line again.
#include "platform/content/json_document.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"

namespace tf {

bool JsonDocument::ReadFile(const std::string& path, const std::string& label) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    LogError("content", label + ": cannot read file");
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  return Parse(std::move(s).str(), label);
}

void JsonDocument::LineColumnAt(std::string_view text, std::size_t offset, int& line, int& column) {
  offset = std::min(offset, text.size());
  line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
  const std::size_t lineStart = offset == 0 ? 0 : text.rfind('\n', offset - 1);
  column = static_cast<int>(lineStart == std::string_view::npos || offset == 0 ? offset + 1 : offset - lineStart);
}

bool JsonDocument::Parse(std::string text, const std::string& label) {
  text_ = std::move(text);
  try {
    root_ = nlohmann::json::parse(text_);
  } catch (const nlohmann::json::parse_error& e) {
    // e.byte is 1-based: the offending character is at e.byte - 1.
    int line = 0, column = 0;
    LineColumnAt(text_, e.byte > 0 ? e.byte - 1 : 0, line, column);
    std::string what = e.what();
    // Drop the library's own prefix ("[json.exception...] parse error at line L, column C: ").
    const auto colon = what.find(": ", what.find("parse error"));
    if (colon != std::string::npos) what = what.substr(colon + 2);
    LogError("content", label + ":" + std::to_string(line) + ":" + std::to_string(column) + ": malformed JSON: " + what);
    root_ = nullptr;
    return false;
  }
  return true;
}

namespace {

// Walks already-validated JSON text without building values.
struct Scanner {
  std::string_view s;
  std::size_t i = 0;

  bool AtEnd() const { return i >= s.size(); }
  char Peek() const { return AtEnd() ? '\0' : s[i]; }
  void SkipSpace() {
    while (!AtEnd() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  }
  // A string starting at i; its decoded text in *out when given (\u escapes kept as written).
  bool String(std::string* out) {
    if (Peek() != '"') return false;
    ++i;
    while (!AtEnd() && s[i] != '"') {
      char c = s[i++];
      if (c == '\\') {
        if (AtEnd()) return false;
        c = s[i++];
        switch (c) {
          case 'n': c = '\n'; break;
          case 't': c = '\t'; break;
          case 'r': c = '\r'; break;
          case 'b': c = '\b'; break;
          case 'f': c = '\f'; break;
          case 'u':
            if (out) out->append("\\u");
            continue;
          default: break;  // \" \\ \/
        }
      }
      if (out) out->push_back(c);
    }
    if (AtEnd()) return false;
    ++i;
    return true;
  }
  bool SkipValue() {
    SkipSpace();
    const char c = Peek();
    if (c == '"') return String(nullptr);
    if (c == '{' || c == '[') {
      int depth = 0;
      while (!AtEnd()) {
        const char d = s[i];
        if (d == '"') {
          if (!String(nullptr)) return false;
          continue;
        }
        if (d == '{' || d == '[') ++depth;
        if ((d == '}' || d == ']') && --depth == 0) {
          ++i;
          return true;
        }
        ++i;
      }
      return false;
    }
    while (!AtEnd() && s[i] != ',' && s[i] != '}' && s[i] != ']' && s[i] != ' ' && s[i] != '\n' && s[i] != '\t' &&
           s[i] != '\r')
      ++i;
    return true;
  }
  // After a member or element: past the comma, or false at the end of the container.
  bool NextItem() {
    SkipSpace();
    if (Peek() != ',') return false;
    ++i;
    return true;
  }
};

}  // namespace

int JsonDocument::LineOf(const JsonPath& path) const {
  Scanner sc{text_};
  sc.SkipSpace();
  std::size_t at = sc.i;
  for (const JsonStep& step : path) {
    sc.SkipSpace();
    if (step.index < 0) {
      if (sc.Peek() != '{') return 0;
      ++sc.i;
      for (;;) {
        sc.SkipSpace();
        if (sc.Peek() != '"') return 0;
        at = sc.i;
        std::string key;
        if (!sc.String(&key)) return 0;
        sc.SkipSpace();
        if (sc.Peek() != ':') return 0;
        ++sc.i;
        if (key == step.key) break;
        if (!sc.SkipValue() || !sc.NextItem()) return 0;
      }
    } else {
      if (sc.Peek() != '[') return 0;
      ++sc.i;
      for (int k = 0;; ++k) {
        sc.SkipSpace();
        if (sc.Peek() == ']') return 0;
        if (k == step.index) {
          at = sc.i;
          break;
        }
        if (!sc.SkipValue() || !sc.NextItem()) return 0;
      }
    }
  }
  int line = 0, column = 0;
  LineColumnAt(text_, at, line, column);
  return line;
}

}  // namespace tf
