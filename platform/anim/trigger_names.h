// Process-wide table that turns animation trigger names into small integer ids.
#pragma once
#include <string>
#include <string_view>

namespace tf {

// Trigger names are interned once; animators compare ids, never strings, while they run. Game code
// that fires a trigger every step keeps the id: `static const int kIdle = TriggerNames::Id("idle");`.
class TriggerNames {
 public:
  // The id of `name`, assigned on first sight (ids count up from 0).
  static int Id(std::string_view name);
  // The id of `name`, or -1 if no one has used it yet. Never adds.
  static int Find(std::string_view name);
  // The name behind an id; empty for an id never handed out.
  static const std::string& Name(int id);
};

}  // namespace tf
