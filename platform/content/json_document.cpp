// Reading content files, malformed-JSON positions, and finding a value's line again.
#include "platform/content/json_document.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <filesystem>
#include <fstream>

#include "platform/core/log.h"

namespace tf {

namespace {

// Builds the document like nlohmann's own parser, but every error (a syntax error, a number
// outside the range of a double) arrives here with its position instead of as an exception.
class LocatingSax : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
 public:
  explicit LocatingSax(nlohmann::json& root) : json_sax_dom_parser(root, false) {}
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    if (!failed) {
      failed = true;
      byte = position;
      what = e.what();
    }
    return false;
  }
  bool failed = false;
  std::size_t byte = 0;
  std::string what;
};

}  // namespace

bool JsonDocument::ReadFile(const std::string& path, const std::string& label) {
  // Only regular files, and only of a size a scene can have: a pipe or a device never hangs
  // the load or fills memory.
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    LogError("content", label + ": cannot read file");
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    LogError("content", label + ": cannot read file (not a regular file)");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    LogError("content", label + ": cannot read file");
    return false;
  }
  std::string text;
  char buffer[1 << 14];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxContentFileBytes) {
      LogError("content", label + ": cannot read file (larger than " + std::to_string(kMaxContentFileBytes >> 20) + " MB)");
      return false;
    }
  }
  if (in.bad()) {
    LogError("content", label + ": cannot read file");
    return false;
  }
  return Parse(std::move(text), label);
}

void JsonDocument::LineColumnAt(std::string_view text, std::size_t offset, int& line, int& column) {
  offset = std::min(offset, text.size());
  line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
  const std::size_t lineStart = offset == 0 ? 0 : text.rfind('\n', offset - 1);
  column = static_cast<int>(lineStart == std::string_view::npos || offset == 0 ? offset + 1 : offset - lineStart);
}

bool JsonDocument::Parse(std::string text, const std::string& label) {
  text_ = std::move(text);
  index_.reset();
  root_ = nullptr;
  LocatingSax sax(root_);
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text_, &sax) && !sax.failed;
  } catch (const std::exception& e) {  // allocation; the parser itself reports through the SAX
    sax.failed = true;
    sax.what = e.what();
  }
  if (!ok) {
    // The position counts characters read, 1-based: the offending one is at byte - 1.
    int line = 0, column = 0;
    LineColumnAt(text_, sax.byte > 0 ? sax.byte - 1 : 0, line, column);
    std::string what = sax.what.empty() ? "syntax error" : sax.what;
    // Drop the library's own prefixes ("[json.exception.x.n] parse error at line L, column C: ").
    if (what.rfind("[json.exception", 0) == 0) {
      if (const auto close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
    }
    if (what.rfind("parse error", 0) == 0) {
      if (const auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    }
    LogError("content", label + ":" + std::to_string(line) + ":" + std::to_string(column) + ": malformed JSON: " + what);
    root_ = nullptr;
    return false;
  }
  return true;
}

// Where every value of the text starts, built in one pass the first time a line is asked for, so
// that reporting many errors costs no more than reading the file once.
struct JsonDocument::LineIndex {
  struct Member {
    std::string key;  // decoded; empty for array elements
    int line = 0;     // of the key for a member, of the value for an element
    std::uint32_t node = 0;
  };
  struct Node {
    enum Kind : std::uint8_t { Leaf, Object, Array } kind = Leaf;
    std::uint32_t first = 0, count = 0;  // its members, sorted by key for an object
  };
  std::vector<Node> nodes;
  std::vector<Member> members;
  int rootLine = 0;

  explicit LineIndex(std::string_view text);
};

namespace {

// Reads JSON text that nlohmann already accepted; on anything unexpected it stops, leaving an
// index that only answers for what came before.
struct Scanner {
  std::string_view s;
  std::size_t i = 0;
  int line = 1;

  bool AtEnd() const { return i >= s.size(); }
  char Peek() const { return AtEnd() ? '\0' : s[i]; }
  void SkipSpace() {
    for (; !AtEnd() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r'); ++i)
      if (s[i] == '\n') ++line;
  }
  // A string starting at i; its decoded text in *out when given.
  bool String(std::string* out) {
    if (Peek() != '"') return false;
    const std::size_t start = i++;
    bool escaped = false;
    while (!AtEnd() && s[i] != '"') {
      if (s[i] == '\\') {
        escaped = true;
        ++i;
      }
      ++i;
    }
    if (AtEnd()) return false;
    ++i;
    if (!out) return true;
    const std::string_view quoted = s.substr(start, i - start);
    if (!escaped) {
      out->assign(quoted.substr(1, quoted.size() - 2));
      return true;
    }
    const nlohmann::json decoded = nlohmann::json::parse(quoted, nullptr, false);
    if (!decoded.is_string()) return false;
    *out = decoded.get<std::string>();
    return true;
  }
  void SkipScalar() {
    while (!AtEnd() && s[i] != ',' && s[i] != '}' && s[i] != ']' && s[i] != ' ' && s[i] != '\n' && s[i] != '\t' &&
           s[i] != '\r')
      ++i;
  }
};

}  // namespace

JsonDocument::LineIndex::LineIndex(std::string_view text) {
  struct Open {
    std::uint32_t node;
    std::vector<Member> kids;
  };
  std::vector<Open> stack;
  Scanner sc{text};
  // A value at the scanner: a leaf is skipped, a container is opened on the stack.
  auto value = [&]() -> std::uint32_t {
    const auto n = static_cast<std::uint32_t>(nodes.size());
    nodes.emplace_back();
    const char c = sc.Peek();
    if (c == '{' || c == '[') {
      nodes.back().kind = c == '{' ? Node::Object : Node::Array;
      ++sc.i;
      stack.push_back({n, {}});
    } else if (c == '"') {
      sc.String(nullptr);
    } else {
      sc.SkipScalar();
    }
    return n;
  };
  sc.SkipSpace();
  rootLine = sc.line;
  value();
  while (!stack.empty()) {
    Node::Kind kind = nodes[stack.back().node].kind;
    sc.SkipSpace();
    if (sc.AtEnd()) break;
    if (sc.Peek() == (kind == Node::Object ? '}' : ']')) {
      ++sc.i;
      Open& top = stack.back();
      if (kind == Node::Object)  // stable: a repeated key finds its first occurrence
        std::stable_sort(top.kids.begin(), top.kids.end(), [](const Member& a, const Member& b) { return a.key < b.key; });
      nodes[top.node].first = static_cast<std::uint32_t>(members.size());
      nodes[top.node].count = static_cast<std::uint32_t>(top.kids.size());
      std::move(top.kids.begin(), top.kids.end(), std::back_inserter(members));
      stack.pop_back();
      continue;
    }
    if (!stack.back().kids.empty()) {
      if (sc.Peek() != ',') break;
      ++sc.i;
      sc.SkipSpace();
    }
    Member m;
    m.line = sc.line;
    if (kind == Node::Object) {
      if (!sc.String(&m.key)) break;
      sc.SkipSpace();
      if (sc.Peek() != ':') break;
      ++sc.i;
      sc.SkipSpace();
    }
    Open& top = stack.back();  // value() may grow the stack
    top.kids.push_back(std::move(m));
    const std::size_t slot = top.kids.size() - 1;
    const std::size_t depth = stack.size() - 1;
    const std::uint32_t n = value();
    stack[depth].kids[slot].node = n;
  }
}

JsonDocument::JsonDocument() = default;
JsonDocument::~JsonDocument() = default;

int JsonDocument::LineOf(const JsonPath& path) const {
  if (!index_) index_ = std::make_unique<LineIndex>(text_);
  const LineIndex& ix = *index_;
  if (ix.nodes.empty()) return 0;
  std::uint32_t node = 0;
  int line = ix.rootLine;
  for (const JsonStep& step : path) {
    const LineIndex::Node& n = ix.nodes[node];
    const auto begin = ix.members.begin() + n.first, end = begin + n.count;
    auto it = end;
    if (step.index < 0) {
      if (n.kind != LineIndex::Node::Object) return 0;
      it = std::lower_bound(begin, end, step.key, [](const LineIndex::Member& m, const std::string& k) { return m.key < k; });
      if (it != end && it->key != step.key) it = end;
    } else if (n.kind == LineIndex::Node::Array && static_cast<std::uint32_t>(step.index) < n.count) {
      it = begin + step.index;
    }
    if (it == end) return 0;
    line = it->line;
    node = it->node;
  }
  return line;
}

}  // namespace tf
