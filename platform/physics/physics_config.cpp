// Layer pairs from a config file, checked whole before the world is changed.
#include "platform/physics/physics_config.h"

#include <filesystem>
#include <vector>

#include "platform/content/config_reader.h"
#include "platform/core/layers.h"
#include "platform/physics/physics_world.h"

namespace tf {
namespace {

struct PhysicsFile {
  TF_RECORD(PhysicsFile)
  std::vector<std::vector<std::string>> ignoreCollisions;
  const Layers* layers = nullptr;  // the names the pairs are checked against (not in the file)

  static void Declare(TypeBuilder<PhysicsFile>& b) { b.Field("ignoreCollisions", &PhysicsFile::ignoreCollisions); }
};

void CheckPairs(ConfigReader& r, const Json& root, PhysicsFile& f) {
  if (root.is_object() && !root.contains("ignoreCollisions")) r.Error("expected {\"ignoreCollisions\": [[layer, layer], ...]}");
  for (std::size_t i = 0; i < f.ignoreCollisions.size(); ++i) {
    const JsonPath at = {{"ignoreCollisions", -1}, {{}, static_cast<int>(i)}};
    const auto& pair = f.ignoreCollisions[i];
    if (pair.size() != 2) {
      r.ErrorAt(at, "expected two layer names");
      continue;
    }
    for (const std::string& name : pair)
      if (f.layers->IndexOf(name) < 0) r.ErrorAt(at, "unknown layer \"" + name + "\"");
  }
}

bool Apply(PhysicsWorld& physics, const PhysicsFile& f, const std::string& label) {
  std::vector<LayerCollisionPair> pairs;
  for (const auto& p : f.ignoreCollisions) pairs.push_back({p[0], p[1], false});
  physics.ResetLayerCollisions();
  return physics.SetLayerCollisions(pairs, *f.layers, label);
}

}  // namespace

bool LoadPhysicsConfig(PhysicsWorld& physics, const Layers& layers, const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  PhysicsFile f;
  f.layers = &layers;
  return ReadConfigFile(path, f, CheckPairs) && Apply(physics, f, path);
}

bool ParsePhysicsConfig(PhysicsWorld& physics, const Layers& layers, std::string text, const std::string& label) {
  PhysicsFile f;
  f.layers = &layers;
  return ReadConfigText(std::move(text), label, f, CheckPairs) && Apply(physics, f, label);
}

}  // namespace tf
