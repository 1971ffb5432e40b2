// Trigger name interning.
#include "platform/anim/trigger_names.h"

#include <deque>
#include <functional>
#include <unordered_map>

namespace tf {
namespace {

// Interns names in two directions: a hash map from name to id, and a deque indexed by id. Id
// extends both together, while Find and Name only read; entries are never removed, so an id keeps
// its meaning. The transparent hash lets lookups take a string_view without building a string.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Table {
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
  std::deque<std::string> names;  // stable addresses for Name()
};

Table& Names() {
  static Table t;
  return t;
}

}  // namespace

int TriggerNames::Id(std::string_view name) {
  Table& t = Names();
  if (auto it = t.ids.find(name); it != t.ids.end()) return it->second;
  // Taken before the append, so the id equals the name's position: the third name gets 2.
  const int id = static_cast<int>(t.names.size());
  t.names.emplace_back(name);
  t.ids.emplace(t.names.back(), id);
  return id;
}

int TriggerNames::Find(std::string_view name) {
  const Table& t = Names();
  auto it = t.ids.find(name);
  return it == t.ids.end() ? -1 : it->second;
}

const std::string& TriggerNames::Name(int id) {
  static const std::string kNone;
  const Table& t = Names();
  return id >= 0 && static_cast<std::size_t>(id) < t.names.size() ? t.names[static_cast<std::size_t>(id)] : kNone;
}

}  // namespace tf
