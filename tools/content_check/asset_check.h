// Checking an assets folder: every scene and template loaded on its own, then the content rules.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace twofold::check {

// The scene the game starts with; it must exist and it always gets the main-scene rules.
inline constexpr const char* kMainScene = "MainScene";

struct CheckResult {
  std::vector<std::string> failures;  // one "check: ..." line each
  int scenes = 0, templates = 0;      // files looked at
};

// Loads each <root>/scenes/*.json and each <root>/templates/*.json into a fresh engine world,
// with the engine's loader, and runs the rules on what loaded. Log lines other than the loader's
// errors (which become failures) pass through to the log.
CheckResult CheckAssets(const std::filesystem::path& root);

}  // namespace twofold::check
