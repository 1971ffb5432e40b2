// Shared set-up of the checker tests: an editable copy of the fixture assets and JSON helpers.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tools/content_check/asset_check.h"

namespace twofold::check::test {

inline constexpr const char* kFixtureRoot = "tests/fixtures/content_check";

// A copy of the fixture assets in a fresh temporary folder, removed with the object.
class FixtureCopy {
 public:
  FixtureCopy();
  ~FixtureCopy();
  FixtureCopy(const FixtureCopy&) = delete;
  FixtureCopy& operator=(const FixtureCopy&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  nlohmann::json ReadScene(const std::string& name = kMainScene) const;
  void WriteScene(const nlohmann::json& scene, const std::string& name = kMainScene) const;
  void WriteFile(const std::string& relative, const std::string& text) const;

 private:
  std::filesystem::path root_;
};

// The object entry at "Root/Child/Grandchild" (entry names), or an exception naming the path.
nlohmann::json& Entry(nlohmann::json& scene, std::string_view path);
// The first component entry of `type` on an object entry.
nlohmann::json& ComponentEntry(nlohmann::json& object, std::string_view type);
void RemoveComponent(nlohmann::json& object, std::string_view type);
void RemoveChild(nlohmann::json& object, std::string_view name);

// CheckAssets with the log kept out of the test output.
CheckResult QuietCheck(const std::filesystem::path& root);

}  // namespace twofold::check::test
