// Loads each content file into its own engine world and runs the content rules over it.
#include "tools/content_check/asset_check.h"

#include <algorithm>
#include <functional>

#include "game/flow/game_controller.h"
#include "game/register_game_types.h"
#include "platform/app/engine.h"
#include "platform/content/content_install.h"
#include "platform/core/log.h"
#include "tools/content_check/contract_rules.h"

namespace twofold::check {

namespace {

namespace fs = std::filesystem;

// File stems of <dir>/*.json, sorted so the report's order does not depend on the file system.
std::vector<std::string> JsonStems(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file(ec) && e.path().extension() == ".json") out.push_back(e.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

void Fail(CheckResult& result, const std::string& label, const std::string& what) {
  result.failures.push_back(FormatFailure(label, "-", "load", what));
}

// Runs `load` with the log captured: the loader's error lines become failures of `label`, the
// rest goes on to the log. A refusal without such lines is reported with `why` (read after the
// load), or a plain line. Returns what `load` returned.
bool LoadLogged(CheckResult& result, const std::string& label, const std::function<bool()>& load,
                const std::string* why = nullptr) {
  std::vector<std::string> lines;
  std::vector<tf::LogLevel> levels;
  bool ok = false;
  {
    tf::LogCapture capture;
    ok = load();
    lines = capture.Lines();
    levels = capture.Levels();
  }
  int errors = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with("content: ")) {
      Fail(result, label, lines[i]);
      ++errors;
    } else {
      tf::LogLine(levels[i], lines[i]);
    }
  }
  if (!ok && errors == 0) Fail(result, label, why && !why->empty() ? *why : "the loader refused it");
  return ok;
}

// A fresh world with every engine module, as the game assembles it; progress stays in memory.
bool StartEngine(tf::Engine& engine, CheckResult& result, const std::string& label) {
  std::string error;
  return LoadLogged(result, label, [&] { return engine.Init(error); }, &error);
}

tf::EngineConfig Config(const fs::path& root) {
  tf::EngineConfig config;
  config.assetRoot = root;
  config.buildOnFirstUse = false;  // every object of a scene is built and checked at its load
  return config;
}

void CheckScene(const fs::path& root, const std::string& name, CheckResult& result) {
  tf::Engine engine(Config(root));
  if (!StartEngine(engine, result, name)) return;
  if (!LoadLogged(result, name, [&] { return engine.StartScene(name); })) return;
  RuleContext context(name, engine.GetWorld().Roots(), result.failures);
  const bool main = name == kMainScene || !context.Components<GameController>().empty();
  RunRules(context, main);
}

void CheckTemplate(const fs::path& root, const std::string& name, CheckResult& result) {
  const std::string label = "template " + name;
  tf::Engine engine(Config(root));
  if (!StartEngine(engine, result, label)) return;
  tf::SceneObject* tree = nullptr;
  if (!LoadLogged(result, label, [&] { return (tree = tf::LoadTemplate(engine.GetWorld(), name)) != nullptr; })) return;
  RuleContext context(label, {tree}, result.failures);
  RunRules(context, false);
}

}  // namespace

CheckResult CheckAssets(const fs::path& root) {
  RegisterGameTypes();
  CheckResult result;
  {
    // The shared content (layer names) first: when it is broken every file would say so.
    tf::Engine probe(Config(root));
    if (!StartEngine(probe, result, "config")) return result;
  }
  const std::vector<std::string> scenes = JsonStems(root / "scenes");
  if (std::find(scenes.begin(), scenes.end(), kMainScene) == scenes.end())
    Fail(result, kMainScene, std::string("there is no scenes/") + kMainScene + ".json");
  for (const std::string& name : scenes) {
    CheckScene(root, name, result);
    ++result.scenes;
  }
  for (const std::string& name : JsonStems(root / "templates")) {
    CheckTemplate(root, name, result);
    ++result.templates;
  }
  return result;
}

}  // namespace twofold::check
