// Reading content files, malformed-JSON positions, and finding a value's line again.
#include "platform/content/json_document.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <iterator>
#include <filesystem>
#include <fstream>

#include "platform/content/packed_json.h"
#include "platform/core/log.h"

namespace tf {

namespace {

// Builds the document through the library's SAX interface, keeping the first error (a syntax
// error, a number outside the range of a double) with its position instead of as an exception.
// Like the library's own DOM builder: a repeated key keeps its last value, and nesting is tracked
// on a stack, never by recursion.
class LocatingSax : public nlohmann::json_sax<nlohmann::json> {
 public:
  using Json = nlohmann::json;
  explicit LocatingSax(Json& root) : root_(root) {}

  bool null() override { return Add(nullptr) != nullptr; }
  bool boolean(bool v) override { return Add(v) != nullptr; }
  bool number_integer(Json::number_integer_t v) override { return Add(v) != nullptr; }
  bool number_unsigned(Json::number_unsigned_t v) override { return Add(v) != nullptr; }
  bool number_float(Json::number_float_t v, const Json::string_t&) override { return Add(v) != nullptr; }
  bool string(Json::string_t& v) override { return Add(std::move(v)) != nullptr; }
  bool binary(Json::binary_t& v) override { return Add(Json::binary(std::move(v))) != nullptr; }
  bool start_object(std::size_t) override {
    open_.push_back(Add(Json::object()));
    return true;
  }
  bool key(Json::string_t& k) override {
    member_ = &(*open_.back())[k];
    return true;
  }
  bool end_object() override {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    open_.push_back(Add(Json::array()));
    return true;
  }
  bool end_array() override {
    open_.pop_back();
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const Json::exception& e) override {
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

 private:
  // Puts a value where the text is: the root, the next element of the open array, or the member
  // whose key came last. Returns where it went.
  template <class V>
  Json* Add(V&& v) {
    if (open_.empty()) {
      root_ = Json(std::forward<V>(v));
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      auto& elements = *parent.get_ptr<Json::array_t*>();
      elements.emplace_back(std::forward<V>(v));
      return &elements.back();
    }
    *member_ = Json(std::forward<V>(v));
    return member_;
  }

  Json& root_;
  std::vector<Json*> open_;  // the containers being filled, innermost last
  Json* member_ = nullptr;   // the slot of the last key of the innermost object
};

// Reads well-formed JSON straight into the document, without the library's character-at-a-time
// lexer (most of a scene's load time). It accepts exactly the library's grammar and builds the
// same values (integers signed or unsigned as the library types them, the last of repeated keys);
// it gives up on anything else, and on rare forms (a byte-order mark, very deep nesting), and the
// library's parser then reads the text again and says where it is wrong.
class DirectReader {
 public:
  // A value this reader left in outline: where its text is, and the slot holding the outline.
  struct Outlined {
    const nlohmann::json* slot;
    std::size_t begin, end;
  };
  // With `outlined`, the "children" of an object whose "active" came earlier as false are read
  // as an outline (see JsonDocument::SetOutlineInactiveChildren) and listed there.
  explicit DirectReader(std::string_view text, std::vector<Outlined>* outlined = nullptr)
      : s_(text), outlined_(outlined) {}

  bool Document(nlohmann::json& root) {
    if (!s_.empty() && static_cast<unsigned char>(s_[0]) == 0xEF) return false;  // BOM: the library's
    SkipSpace();
    if (!Value(root, 0)) return false;
    SkipSpace();
    return i_ == s_.size();
  }

 private:
  // Deeper documents go to the library's parser, which does not recurse.
  static constexpr int kMaxDepth = 96;

  bool AtEnd() const { return i_ >= s_.size(); }
  void SkipSpace() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
  }
  bool Literal(std::string_view word) {
    if (s_.compare(i_, word.size(), word) != 0) return false;
    i_ += word.size();
    return true;
  }

  bool Value(nlohmann::json& out, int depth) {
    if (AtEnd()) return false;
    switch (s_[i_]) {
      case '{': return depth < kMaxDepth && Object(out, depth + 1);
      case '[': return depth < kMaxDepth && Array(out, depth + 1);
      case '"': {
        std::string text;
        if (!String(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't': out = true; return Literal("true");
      case 'f': out = false; return Literal("false");
      case 'n': out = nullptr; return Literal("null");
      default: return Number(out);
    }
  }

  bool Object(nlohmann::json& out, int depth) {
    out = nlohmann::json::object();
    auto& members = *out.get_ptr<nlohmann::json::object_t*>();
    bool inactive = false;  // "active": false came earlier in this object
    return Items('}', [&](bool) {
      const bool isActive = key_ == "active";
      const bool outline = outlined_ && inactive && key_ == "children" && !AtEnd() && s_[i_] == '[';
      nlohmann::json& slot = members[key_];  // a repeated key: the last value counts
      const std::size_t begin = i_;
      if (!(outline ? Outline(slot, depth) : Value(slot, depth))) return false;
      if (outline) outlined_->push_back({&slot, begin, i_});
      if (isActive) inactive = slot.is_boolean() && !slot.get<bool>();
      return true;
    });
  }

  bool Array(nlohmann::json& out, int depth) {
    out = nlohmann::json::array();
    auto& elements = *out.get_ptr<nlohmann::json::array_t*>();
    return Items(']', [&](bool) { return Value(elements.emplace_back(), depth); });
  }

  // The outline of a value: objects keep only the members a scene needs to know what a part holds
  // before building it (ids, components, children, the template an instance copies), everything
  // else is checked and skipped.
  static bool OutlineKey(const std::string& key) {
    return key == "id" || key == "components" || key == "children" || key == "instance";
  }
  bool Outline(nlohmann::json& out, int depth) {
    if (AtEnd()) return false;
    const char open = s_[i_];
    if (open != '{' && open != '[') return Value(out, depth);
    if (depth >= kMaxDepth) return false;
    ++depth;
    out = open == '{' ? nlohmann::json::object() : nlohmann::json::array();
    return Items(open == '{' ? '}' : ']', [&](bool member) {
      if (!member) return Outline(out.get_ptr<nlohmann::json::array_t*>()->emplace_back(), depth);
      if (!OutlineKey(key_)) return Skip(depth);
      return Outline((*out.get_ptr<nlohmann::json::object_t*>())[key_], depth);
    });
  }
  // Checks a value as Value would read it, keeping nothing.
  bool Skip(int depth) {
    if (AtEnd()) return false;
    switch (s_[i_]) {
      case '{': return depth < kMaxDepth && Items('}', [&](bool) { return Skip(depth + 1); });
      case '[': return depth < kMaxDepth && Items(']', [&](bool) { return Skip(depth + 1); });
      case '"': return String(scratch_);
      case 't': return Literal("true");
      case 'f': return Literal("false");
      case 'n': return Literal("null");
      default: return Number(number_);
    }
  }
  // The members (after their key, in key_) or elements of the container opening at i_; item(member)
  // reads one value.
  template <class F>
  bool Items(char close, F&& item) {
    const bool object = close == '}';
    ++i_;
    SkipSpace();
    if (!AtEnd() && s_[i_] == close) {
      ++i_;
      return true;
    }
    for (;;) {
      if (object) {
        if (!String(key_)) return false;
        SkipSpace();
        if (AtEnd() || s_[i_] != ':') return false;
        ++i_;
        SkipSpace();
      }
      if (!item(object)) return false;
      SkipSpace();
      if (AtEnd()) return false;
      if (s_[i_] == close) {
        ++i_;
        return true;
      }
      if (s_[i_] != ',') return false;
      ++i_;
      SkipSpace();
    }
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  // Four hex digits after "\u".
  bool Unit(std::uint32_t& unit) {
    if (s_.size() - i_ < 4) return false;
    unit = 0;
    for (int k = 0; k < 4; ++k) {
      const int h = Hex(s_[i_ + k]);
      if (h < 0) return false;
      unit = unit << 4 | static_cast<std::uint32_t>(h);
    }
    i_ += 4;
    return true;
  }
  static void Encode(std::uint32_t cp, std::string& out) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | cp >> 6);
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | cp >> 12);
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | cp >> 18);
      out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  bool Escape(std::string& out) {
    if (AtEnd()) return false;
    const char c = s_[i_++];
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    std::uint32_t cp = 0;
    if (!Unit(cp)) return false;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low surrogate on its own
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      std::uint32_t low = 0;
      if (!Literal("\\u") || !Unit(low) || low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    Encode(cp, out);
    return true;
  }
  // One well-formed UTF-8 sequence of two to four bytes, copied as it is.
  bool Utf8(std::string& out) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s_[i_ + k]); };
    const unsigned char b0 = byte(0);
    int n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) n = 2;
    else if (b0 == 0xE0) n = 3, lo = 0xA0;
    else if (b0 == 0xED) n = 3, hi = 0x9F;
    else if (b0 >= 0xE1 && b0 <= 0xEF) n = 3;
    else if (b0 == 0xF0) n = 4, lo = 0x90;
    else if (b0 == 0xF4) n = 4, hi = 0x8F;
    else if (b0 >= 0xF1 && b0 <= 0xF3) n = 4;
    else return false;
    if (s_.size() - i_ < static_cast<std::size_t>(n)) return false;
    if (byte(1) < lo || byte(1) > hi) return false;
    for (int k = 2; k < n; ++k)
      if (byte(k) < 0x80 || byte(k) > 0xBF) return false;
    out.append(s_.data() + i_, static_cast<std::size_t>(n));
    i_ += static_cast<std::size_t>(n);
    return true;
  }
  bool String(std::string& out) {
    if (AtEnd() || s_[i_] != '"') return false;
    ++i_;
    out.clear();
    for (;;) {
      const std::size_t run = i_;
      while (i_ < s_.size()) {
        const auto c = static_cast<unsigned char>(s_[i_]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++i_;
      }
      out.append(s_.data() + run, i_ - run);
      if (AtEnd()) return false;
      const auto c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c < 0x20) return false;  // control characters must be escaped
      if (c == '\\') {
        ++i_;
        if (!Escape(out)) return false;
      } else if (!Utf8(out)) {
        return false;
      }
    }
  }

  bool Digits() {
    const std::size_t start = i_;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    return i_ > start;
  }
  bool Number(nlohmann::json& out) {
    const std::size_t start = i_;
    const bool negative = s_[i_] == '-';
    if (negative) ++i_;
    if (AtEnd()) return false;
    if (s_[i_] == '0') {
      ++i_;
    } else if (!(s_[i_] >= '1' && s_[i_] <= '9') || !Digits()) {
      return false;
    }
    const std::size_t intEnd = i_;
    bool whole = true;
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      if (!Digits()) return false;
      whole = false;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (!Digits()) return false;
      whole = false;
    }
    if (whole) {
      // As the library does: an integer that fits keeps its type, a larger one becomes a double.
      std::uint64_t v = 0;
      bool fits = true;
      for (std::size_t k = start + (negative ? 1 : 0); k < intEnd && fits; ++k) {
        const auto d = static_cast<std::uint64_t>(s_[k] - '0');
        if (v > (UINT64_MAX - d) / 10) fits = false;
        else v = v * 10 + d;
      }
      if (fits && !negative) {
        out = v;
        return true;
      }
      if (fits && v <= std::uint64_t{1} << 63) {
        out = v == std::uint64_t{1} << 63 ? INT64_MIN : -static_cast<std::int64_t>(v);
        return true;
      }
    }
    // The text is NUL-terminated (a std::string's), and strtod stops where the number ends; a
    // decimal comma locale stops it early, and the library's parser takes over.
    char* end = nullptr;
    const double d = std::strtod(s_.data() + start, &end);
    if (end != s_.data() + i_ || !std::isfinite(d)) return false;  // beyond a double: the library says so
    out = d;
    return true;
  }

  std::string_view s_;
  std::size_t i_ = 0;
  std::string key_;
  std::vector<Outlined>* outlined_;
  std::string scratch_;
  nlohmann::json number_;
};

// Frees a document's values from the leaves up. The library's own teardown copies the members of
// every container into a fresh list first, which made freeing a scene's document cost as much as
// half its parse; a container emptied beforehand frees nothing but itself. Deeper than the direct
// reader goes, the library does the rest.
void Release(nlohmann::json& j, int depth = 0) {
  if (depth > 96) return;
  if (auto* a = j.get_ptr<nlohmann::json::array_t*>()) {
    for (nlohmann::json& e : *a) Release(e, depth + 1);
    a->clear();
  } else if (auto* o = j.get_ptr<nlohmann::json::object_t*>()) {
    for (auto& m : *o) Release(m.second, depth + 1);
    o->clear();
  }
}

// The whole of a regular file of at most kMaxContentFileBytes; false with what went wrong in `why`
// (empty, or a parenthesised reason).
bool ReadText(const std::string& path, std::string& text, std::string& why) {
  // Only regular files, and only of a size a scene can have: a pipe or a device never hangs
  // the load or fills memory.
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return false;
  if (!std::filesystem::is_regular_file(status)) {
    why = " (not a regular file)";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Read straight into room for the whole file (one allocation, no copies while it grows); a file
  // that grows meanwhile still reads to its end, within the limit.
  const auto size = std::filesystem::file_size(path, ec);
  text.resize(ec ? std::size_t{1} << 14 : std::min<std::uintmax_t>(size, kMaxContentFileBytes) + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == text.size()) text.resize(std::min(text.size() * 2, kMaxContentFileBytes + 1));
    in.read(text.data() + used, static_cast<std::streamsize>(text.size() - used));
    used += static_cast<std::size_t>(in.gcount());
    if (used > kMaxContentFileBytes) {
      why = " (larger than " + std::to_string(kMaxContentFileBytes >> 20) + " MB)";
      return false;
    }
    if (!in) break;
  }
  text.resize(used);
  return !in.bad();
}

}  // namespace

bool JsonDocument::ReadFile(const std::string& path, const std::string& label, const std::string& packedPath) {
  std::uint64_t size = 0;
  std::int64_t stamp = 0;
  FileSizeAndStamp(path, size, stamp);
  std::unique_ptr<PackedBytes> pack = packedPath.empty() ? nullptr : PackedBytes::Open(packedPath);
  if (pack) {
    // Made from this very file: its text is not even read until an error needs its lines.
    if (packed::MadeFromFile(pack->View(), size, stamp) && TakePacked(std::move(pack))) {
      text_.clear();
      textPath_ = path;
      stamp_ = stamp;
      return true;
    }
  }
  std::string text, why;
  if (!ReadText(path, text, why)) {
    LogError("content", label + ": cannot read file" + why);
    return false;
  }
  bool ok = false;
  if (pack && packed::MadeFromText(pack->View(), text) && TakePacked(std::move(pack))) {
    text_ = std::move(text);
    textPath_.clear();
    ok = true;
  } else {
    ok = Parse(std::move(text), label);
  }
  stamp_ = stamp;
  return ok;
}

void JsonDocument::LineColumnAt(std::string_view text, std::size_t offset, int& line, int& column) {
  offset = std::min(offset, text.size());
  line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
  const std::size_t lineStart = offset == 0 ? 0 : text.rfind('\n', offset - 1);
  column = static_cast<int>(lineStart == std::string_view::npos || offset == 0 ? offset + 1 : offset - lineStart);
}

bool JsonDocument::Parse(std::string text, const std::string& label) {
  text_ = std::move(text);
  textPath_.clear();
  stamp_ = 0;
  packed_.reset();
  index_.reset();
  ReleaseOutlines();
  Release(root_);
  root_ = nullptr;
  LocatingSax sax(root_);
  bool ok = false;
  try {
    std::vector<DirectReader::Outlined> outlined;
    ok = DirectReader(text_, outline_ ? &outlined : nullptr).Document(root_);
    if (ok)
      for (const auto& o : outlined) outlines_.emplace(o.slot, Outline{o.begin, o.end, nullptr});
    if (!ok) {
      Release(root_);
      root_ = nullptr;
      ok = nlohmann::json::sax_parse(text_, &sax) && !sax.failed;
    }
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
    Release(root_);
    root_ = nullptr;
    return false;
  }
  return true;
}

bool JsonDocument::ParseWithPacked(std::string text, std::string packed, const std::string& label) {
  auto bytes = std::make_unique<PackedBytes>(std::move(packed));
  if (!packed::MadeFromText(bytes->View(), text) || !TakePacked(std::move(bytes))) return Parse(std::move(text), label);
  text_ = std::move(text);
  textPath_.clear();
  stamp_ = 0;
  return true;
}

bool JsonDocument::TakePacked(std::unique_ptr<PackedBytes> bytes) {
  nlohmann::json root;
  std::vector<packed::Outlined> outlined;
  if (!packed::Read(bytes->View(), root, outline_ ? &outlined : nullptr)) return false;
  index_.reset();
  ReleaseOutlines();
  Release(root_);
  root_ = std::move(root);
  // The slots moved with their containers' storage, which a move of the root keeps.
  for (const auto& o : outlined) outlines_.emplace(o.slot, Outline{o.begin, o.end, nullptr});
  packed_ = std::move(bytes);
  return true;
}

const std::string& JsonDocument::Text() const {
  if (!textPath_.empty()) {
    // Read for error lines only: a file that cannot be read now leaves them without a line.
    std::string why;
    if (!ReadText(textPath_, text_, why)) text_.clear();
    textPath_.clear();
  }
  return text_;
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
JsonDocument::~JsonDocument() {
  ReleaseOutlines();
  Release(root_);
}

void JsonDocument::ReleaseOutlines() {
  for (auto& [slot, o] : outlines_)
    if (o.full) Release(*o.full);
  outlines_.clear();
}

const nlohmann::json& JsonDocument::Full(const nlohmann::json& value) const {
  auto it = outlines_.find(&value);
  if (it == outlines_.end()) return value;
  Outline& o = it->second;
  if (!o.full && packed_) {
    auto full = std::make_unique<nlohmann::json>();
    if (!packed::ReadValue(packed_->View(), o.begin, o.end, *full)) return value;
    o.full = std::move(full);
  }
  if (!o.full) {
    // The text was checked when the file was read: only the reader's depth limit, counted from
    // here, could now send it to the library's parser.
    const std::string_view text = std::string_view(text_).substr(o.begin, o.end - o.begin);
    auto full = std::make_unique<nlohmann::json>();
    if (!DirectReader(text).Document(*full)) *full = nlohmann::json::parse(text, nullptr, false);
    if (full->is_discarded()) return value;
    o.full = std::move(full);
  }
  return *o.full;
}

int JsonDocument::LineOf(const JsonPath& path) const {
  if (!index_) index_ = std::make_unique<LineIndex>(Text());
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
