// Layer pairs from a config file, checked whole before the world is changed.
#include "platform/physics/physics_config.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/physics/physics_world.h"

namespace tf {

bool LoadPhysicsConfig(PhysicsWorld& physics, const std::string& path) {
  std::error_code ec;
  // The error_code overload reports a failed lookup without throwing. A missing file counts as
  // success and leaves the world as it is.
  if (!std::filesystem::exists(path, ec)) return true;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Catches a file that did not open. An empty file gets past this and is rejected below as
  // malformed JSON.
  if (!in) {
    LogError("physics", path + ": cannot read file");
    return false;
  }
  const nlohmann::json config = nlohmann::json::parse(text.str(), nullptr, false);
  if (config.is_discarded()) {
    LogError("physics", path + ": malformed JSON");
    return false;
  }
  return ApplyPhysicsConfig(physics, config, path);
}

bool ApplyPhysicsConfig(PhysicsWorld& physics, const nlohmann::json& config, std::string_view label) {
  const std::string where(label);
  auto fail = [&](const std::string& what) { LogError("physics", where + ": " + what); };
  // The order matters: operator[] on a const object needs the key to exist.
  if (!config.is_object() || !config.contains("ignoreCollisions") || !config["ignoreCollisions"].is_array()) {
    fail("expected {\"ignoreCollisions\": [[layer, layer], ...]}");
    return false;
  }
  // Problems are collected instead of returning at the first, so one run logs them all.
  bool ok = true;
  for (auto it = config.begin(); it != config.end(); ++it)
    if (it.key() != "ignoreCollisions") {
      fail("unknown key \"" + it.key() + "\"");
      ok = false;
    }
  std::vector<LayerCollisionPair> pairs;
  const auto& list = config["ignoreCollisions"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& e = list[i];
    const std::string at = "ignoreCollisions[" + std::to_string(i) + "]";
    if (!e.is_array() || e.size() != 2 || !e[0].is_string() || !e[1].is_string()) {
      fail(at + ": expected two layer names");
      ok = false;
      continue;
    }
    LayerCollisionPair p{e[0].get<std::string>(), e[1].get<std::string>(), false};
    for (const std::string* name : {&p.layerA, &p.layerB})
      if (Layers::IndexOf(*name) < 0) {
        fail(at + ": unknown layer \"" + *name + "\"");
        ok = false;
      }
    // An entry with an unknown name is still added, but ok is false by then and the list is never
    // applied.
    pairs.push_back(std::move(p));
  }
  if (!ok) return false;
  // Nothing above touches the world. Entries only switch pairs off, so the reset comes first;
  // otherwise a pair no longer listed would stay off after a reload.
  physics.ResetLayerCollisions();
  return physics.SetLayerCollisions(pairs, where);
}

}  // namespace tf
