// The process-wide tween id table.
#include "platform/tween/tween_ids.h"

#include <functional>
#include <unordered_map>
#include <vector>

namespace tf {
namespace {

// Keeps one table that maps text to numbers and numbers back to text. A new id is the size of the
// names list just before the push, so the list and the map must grow together, and entries are
// never removed.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct IdTable {
  std::unordered_map<std::string, TweenId, TextHash, std::equal_to<>> byName;
  std::vector<std::string> names{std::string()};  // index 0: no id
};

IdTable& Table() {
  static IdTable t;
  return t;
}

}  // namespace

TweenId TweenIds::Intern(std::string_view name) {
  if (name.empty()) return kNoTweenId;
  IdTable& t = Table();
  if (auto it = t.byName.find(name); it != t.byName.end()) return it->second;
  // Entry 0 is taken from the outset, so the first name gets 1.
  const auto id = static_cast<TweenId>(t.names.size());
  t.names.emplace_back(name);
  t.byName.emplace(std::string(name), id);
  return id;
}

TweenId TweenIds::Find(std::string_view name) {
  if (name.empty()) return kNoTweenId;
  IdTable& t = Table();
  auto it = t.byName.find(name);
  return it == t.byName.end() ? kNoTweenId : it->second;
}

const std::string& TweenIds::Name(TweenId id) {
  IdTable& t = Table();
  // An id beyond the table yields the empty string, as kNoTweenId does.
  return id < t.names.size() ? t.names[id] : t.names[0];
}

}  // namespace tf
