// The progress file's text: strict reading through nlohmann's SAX interface, so that duplicate
// keys (which its DOM parser silently collapses) and non-integers are caught.
#include "platform/store/progress_json.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace tf {
namespace {

using json = nlohmann::json;

class ProgressSax {
 public:
  explicit ProgressSax(ProgressMap& values) : values_(values) {}

  const std::string& Error() const { return error_; }

  bool null() { return Scalar("null"); }
  bool boolean(bool) { return Scalar("a boolean"); }
  bool number_integer(json::number_integer_t v) { return Integer(v, std::to_string(v)); }
  bool number_unsigned(json::number_unsigned_t v) {
    if (depth_ == 0) return Scalar("a number");
    if (v > static_cast<json::number_unsigned_t>(std::numeric_limits<int32_t>::max()))
      return OutOfRange(std::to_string(v));
    return Integer(static_cast<int64_t>(v), std::to_string(v));
  }
  bool number_float(json::number_float_t, const json::string_t& text) {
    // Integers beyond 64 bits arrive here too; they are just as unusable.
    return depth_ == 1 ? Fail("key " + QuoteKey(key_) + " holds " + Excerpt(text) + ", not a 32-bit integer")
                       : Scalar("a number");
  }
  bool string(json::string_t&) { return Scalar("a string"); }
  bool binary(json::binary_t&) { return Scalar("binary data"); }

  bool start_object(std::size_t) {
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    return Scalar("an object");
  }
  bool key(json::string_t& key) {
    // Looking in values_ is enough to find a repeat, because a key whose value was refused has
    // already ended the parse.
    if (values_.find(key) != values_.end()) return Fail("duplicate key " + QuoteKey(key));
    key_ = key;
    return true;
  }
  bool end_object() {
    depth_ = 0;
    return true;
  }
  bool start_array(std::size_t) { return Scalar("an array"); }
  bool end_array() { return true; }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    // Keep nlohmann's own wording ("parse error at line 1, column 9: ...") without its tag.
    std::string what = ex.what();
    // Text such as "[json.exception.parse_error.101] parse error at ..." loses everything up to
    // and including "] ".
    if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      what.erase(0, close + 2);
    return Fail("not valid JSON (" + what + ")");
  }

 private:
  bool Scalar(const char* kind) {
    if (depth_ == 0) return Fail(std::string("the top level is ") + kind + ", not an object");
    return Fail("key " + QuoteKey(key_) + " holds " + kind + ", not a 32-bit integer");
  }
  bool OutOfRange(const std::string& text) {
    return Fail("key " + QuoteKey(key_) + " holds " + Excerpt(text) + ", outside the 32-bit range");
  }
  bool Integer(int64_t v, const std::string& text) {
    if (depth_ == 0) return Scalar("a number");
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      return OutOfRange(text);
    values_.emplace(key_, static_cast<int32_t>(v));
    return true;
  }
  bool Fail(std::string error) {
    if (error_.empty()) error_ = std::move(error);
    return false;
  }

  ProgressMap& values_;
  std::string key_;
  std::string error_;
  // 0 outside the object, 1 inside it. It never goes deeper, since nested objects and arrays are
  // refused.
  int depth_ = 0;
};

// A damaged file's usable part: integer values at the top level, first occurrence of each key.
class SalvageSax {
 public:
  SalvageSax(ProgressMap& values, ProgressSalvage& out) : values_(values), out_(out) {}

  bool null() { return Value(false, 0); }
  bool boolean(bool) { return Value(false, 0); }
  bool number_integer(json::number_integer_t v) {
    return Value(v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(), v);
  }
  bool number_unsigned(json::number_unsigned_t v) {
    const bool fits = v <= static_cast<json::number_unsigned_t>(std::numeric_limits<int32_t>::max());
    // An oversized value is replaced by 0 so that the cast stays in range; Value ignores the
    // number when it is not usable.
    return Value(fits, fits ? static_cast<int64_t>(v) : 0);
  }
  bool number_float(json::number_float_t, const json::string_t&) { return Value(false, 0); }
  bool string(json::string_t&) { return Value(false, 0); }
  bool binary(json::binary_t&) { return Value(false, 0); }
  bool start_object(std::size_t) { return Open(); }
  bool start_array(std::size_t) {
    if (depth_ == 0) return false;  // nothing to keep in a top-level array
    return Open();
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(json::string_t& key) {
    // Keys inside nested values are skipped, so key_ still names the top-level key.
    if (depth_ == 1) {
      key_ = key;
      pending_ = true;
    }
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
    // For {"a": 1, "b": the text ends while b is pending, so a is kept and b is listed as dropped.
    if (depth_ >= 1 && pending_) Drop();  // its value never came
    failedAt_ = position;
    return false;
  }
  std::size_t FailedAt() const { return failedAt_; }

 private:
  bool Open() {
    // Runs before depth_ rises, so {"a": [[1], 2]} lists a once: the inner array opens at depth 2
    // and its numbers are passed over. At depth 0 there is no key to drop yet.
    if (depth_ == 1) Drop();  // a nested value: the key is unusable
    ++depth_;
    return true;
  }
  bool Close() {
    --depth_;
    return true;
  }
  bool Value(bool usable, int64_t v) {
    if (depth_ == 0) return false;  // the top level is a scalar
    if (depth_ > 1) return true;    // inside a dropped nested value
    if (!usable) {
      Drop();
      return true;
    }
    pending_ = false;
    // emplace leaves an existing entry alone, so {"a": 1, "a": 2} keeps 1 and lists a. A key can
    // therefore be in both the map and the dropped list.
    if (!values_.emplace(key_, static_cast<int32_t>(v)).second) out_.dropped.push_back(key_);
    return true;
  }
  void Drop() {
    pending_ = false;
    out_.dropped.push_back(key_);
  }

  ProgressMap& values_;
  ProgressSalvage& out_;
  std::string key_;
  // True from a top-level key until its value is kept or dropped.
  bool pending_ = false;
  int depth_ = 0;
  std::size_t failedAt_ = std::string::npos;
};

}  // namespace

std::string QuoteKey(std::string_view key) {
  // dump escapes quotes and line breaks, and the replace handler swaps invalid UTF-8 for a
  // replacement character where the default would throw.
  return json(std::string(key)).dump(-1, ' ', false, json::error_handler_t::replace);
}

// The JSON reader takes a NUL byte for the end of the text, so whatever follows one would go
// unread and be lost at the next save: a NUL is where the text stops being JSON.
std::size_t NulAt(std::string_view text) { return text.find('\0'); }

ProgressSalvage SalvageProgressJson(std::string_view text, ProgressMap& values) {
  values.clear();
  ProgressSalvage out;
  const std::size_t nul = NulAt(text);
  const std::string_view whole = text;
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  SalvageSax sax(values, out);
  try {
    json::sax_parse(text.begin(), text.end(), &sax);
  } catch (const std::exception&) {
    // Only allocation can throw here; what was kept so far stands.
  }
  std::size_t failed = sax.FailedAt();
  if (nul != std::string_view::npos) failed = std::min(failed, nul);
  if (failed != std::string::npos) {
    const std::size_t at = std::min(failed, whole.size());
    out.unreadFromLine = 1 + static_cast<int>(std::count(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
  }
  return out;
}

std::string ParseProgressJson(std::string_view text, ProgressMap& values) {
  values.clear();
  if (const std::size_t nul = NulAt(text); nul != std::string_view::npos)
    return "not valid JSON (a NUL byte at offset " + std::to_string(nul) + ")";
  ProgressSax sax(values);
  bool ok = false;
  try {
    ok = json::sax_parse(text.begin(), text.end(), &sax);
  } catch (const std::exception& ex) {
    return std::string("not valid JSON (") + ex.what() + ")";
  }
  if (!ok) return sax.Error().empty() ? "not valid JSON" : sax.Error();
  return {};
}

std::string FormatProgressJson(const ProgressMap& values) {
  json object = json::object();
  for (const auto& [key, value] : values) object[key] = value;
  return object.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace tf
