// The named state hooks content may attach to animator states.
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/animator_state_hook.h"

namespace tf {
namespace {

// Holds the registered hooks as borrowed pointers, searched linearly by exact name. Add and Find
// both go through this function-local static, which is built on first use, so registration works
// even during static initialisation.
std::vector<std::pair<std::string, AnimatorStateHook*>>& Table() {
  static std::vector<std::pair<std::string, AnimatorStateHook*>> table;
  return table;
}

}  // namespace

void StateHookTypes::Add(std::string_view name, AnimatorStateHook* hook) {
  for (auto& [n, h] : Table())
    if (n == name) {
      h = hook;
      return;
    }
  Table().emplace_back(std::string(name), hook);
}

AnimatorStateHook* StateHookTypes::Find(std::string_view name) {
  for (const auto& [n, h] : Table())
    if (n == name) return h;
  return nullptr;
}

}  // namespace tf
