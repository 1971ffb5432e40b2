// The table of content rules the checker runs beyond the loader's own checks.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "tools/content_check/rule_context.h"

namespace twofold::check {

enum class RuleScope {
  MainScene,   // scenes that hold the game's controller (and "MainScene" itself)
  AnyContent,  // every scene and every template
};

struct ContractRule {
  const char* name;  // shown in each failure line
  RuleScope scope;
  void (*check)(RuleContext&);
};

// Every rule, in the order they run. A new rule is one function and one line in this table.
std::span<const ContractRule> ContractRules();

// Runs the AnyContent rules, and the MainScene ones too when `mainScene`, on one loaded scene or
// template; returns the number of failures they added.
int RunRules(RuleContext& context, bool mainScene);

}  // namespace twofold::check
