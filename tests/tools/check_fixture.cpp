// The editable fixture copy and the JSON helpers of the checker tests.
#include "tests/tools/check_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

#include "platform/core/log.h"

namespace twofold::check::test {

namespace fs = std::filesystem;

namespace {

// Makes throwaway copies of the fixture assets and finds places in scene JSON, so a test can break
// one thing and run the checker on the result. A test reads a scene, edits it through references
// that Entry and ComponentEntry return into its own document, and writes it back; the disk does
// not change before that write. Lookups throw when the fixture lacks what was named, so a misspelt
// path cannot pass as an edit. The folder name joins process id and test name, which keeps
// parallel test processes apart.
std::string UniqueName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("tf_content_check_") + std::to_string(::getpid()) + "_" +
                     (info ? std::string(info->test_suite_name()) + "_" + info->name() : "setup");
  // Names of parameterised tests contain '/', which would otherwise turn into nested folders. The
  // cast matters because isalnum is undefined for negative char values.
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
}

nlohmann::json* Named(nlohmann::json& list, std::string_view name) {
  for (nlohmann::json& e : list)
    if (e.value("name", "") == name) return &e;
  return nullptr;
}

}  // namespace

FixtureCopy::FixtureCopy() : root_(fs::temp_directory_path() / UniqueName()) {
  // Clears what an earlier run with the same name may have left. The name is fixed within one
  // test, so a test should hold one copy at a time.
  fs::remove_all(root_);
  fs::copy(kFixtureRoot, root_, fs::copy_options::recursive);
}

FixtureCopy::~FixtureCopy() {
  std::error_code ec;
  // The error_code overload reports failure without throwing, which a destructor must not do.
  fs::remove_all(root_, ec);
}

nlohmann::json FixtureCopy::ReadScene(const std::string& name) const {
  std::ifstream in(root_ / "scenes" / (name + ".json"));
  return nlohmann::json::parse(in);
}

void FixtureCopy::WriteScene(const nlohmann::json& scene, const std::string& name) const {
  WriteFile("scenes/" + name + ".json", scene.dump(2));
}

void FixtureCopy::WriteFile(const std::string& relative, const std::string& text) const {
  // The temporary stream closes at the end of the statement, so the text is on disk before a check
  // starts. The parent folder must already exist.
  std::ofstream(root_ / relative) << text;
}

nlohmann::json& Entry(nlohmann::json& scene, std::string_view path) {
  nlohmann::json* list = &scene["objects"];
  nlohmann::json* at = nullptr;
  // For "Levels/Stage 1" the first pass finds "Levels" among the objects and moves on to its
  // children; the second finds no slash and stops at "Stage 1".
  for (std::string_view rest = path; !rest.empty();) {
    const std::size_t slash = rest.find('/');
    at = Named(*list, rest.substr(0, slash));
    if (!at) throw std::runtime_error("the fixture has no object " + std::string(path));
    if (slash == std::string_view::npos) break;
    rest = rest.substr(slash + 1);
    // A missing "children" becomes null here, which iterates as empty, so the next lookup ends in
    // the exception that names the path.
    list = &(*at)["children"];
  }
  if (!at) throw std::runtime_error("empty object path");
  return *at;
}

nlohmann::json& ComponentEntry(nlohmann::json& object, std::string_view type) {
  for (nlohmann::json& c : object["components"])
    if (c.value("type", "") == type) return c;
  throw std::runtime_error("the fixture object " + object.value("name", "?") + " has no " + std::string(type));
}

void RemoveComponent(nlohmann::json& object, std::string_view type) {
  nlohmann::json& list = object["components"];
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->value("type", "") == type) {
      list.erase(it);
      // Returns at once because erase invalidates the iterator. Only the first match goes.
      return;
    }
  throw std::runtime_error("the fixture object " + object.value("name", "?") + " has no " + std::string(type));
}

void RemoveChild(nlohmann::json& object, std::string_view name) {
  nlohmann::json& list = object["children"];
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->value("name", "") == name) {
      list.erase(it);
      return;
    }
  throw std::runtime_error("the fixture object " + object.value("name", "?") + " has no child " + std::string(name));
}

CheckResult QuietCheck(const fs::path& root) {
  // Lives until CheckAssets returns, so expected error lines do not reach the listener in the
  // shared test main, which would fail the test.
  tf::LogCapture quiet;
  return CheckAssets(root);
}

}  // namespace twofold::check::test
