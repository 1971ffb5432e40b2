// Command-line options of the content checker.
#pragma once
#include <string>
#include <vector>

namespace twofold::check {

struct CheckOptions {
  std::string assets;  // empty: the bundled assets folder
  bool help = false;
};

struct CheckOptionsResult {
  CheckOptions options;
  std::string error;  // one line; empty when the arguments are good
};

CheckOptionsResult ParseCheckOptions(const std::vector<std::string>& args);
const char* CheckUsage();

}  // namespace twofold::check
