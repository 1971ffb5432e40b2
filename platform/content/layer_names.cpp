// Layer name table from a config file, checked before anything is changed.
#include "platform/content/layer_names.h"

#include <array>
#include <string>

#include "platform/content/json_document.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"

namespace tf {

bool LoadLayerNames(Layers& layers, const std::string& path) {
  JsonDocument doc;
  if (!doc.ReadFile(path, path)) return false;
  return ApplyLayerNames(layers, doc.Root(), path);
}

bool ApplyLayerNames(Layers& layers, const nlohmann::json& config, std::string_view label) {
  const std::string where(label);
  auto fail = [&](const std::string& what) { LogError("content", where + ": " + what); };
  if (!config.is_object() || !config.contains("layers") || !config["layers"].is_object()) {
    fail("expected {\"layers\": {name: index, ...}}");
    return false;
  }
  bool ok = true;
  for (auto it = config.begin(); it != config.end(); ++it)
    if (it.key() != "layers") {
      fail("unknown key \"" + it.key() + "\"");
      ok = false;
    }
  std::array<std::string, Layers::kCount> names;
  names[Layers::kDefault] = "Default";
  names[Layers::kIgnoreRaycast] = "IgnoreRaycast";
  const auto& entries = config["layers"];
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    const std::string& name = it.key();
    const auto& v = it.value();
    if (name.empty()) {
      fail("a layer name is empty");
      ok = false;
      continue;
    }
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() >= Layers::kCount) {
      fail("layer \"" + name + "\": expected an index from 0 to 31");
      ok = false;
      continue;
    }
    const int index = v.get<int>();
    const bool builtIn = name == "Default" || name == "IgnoreRaycast";
    if (builtIn && names[index] != name) {
      fail("layer \"" + name + "\" is built in at " + std::to_string(name == "Default" ? 0 : 2));
      ok = false;
      continue;
    }
    if (!names[index].empty() && names[index] != name) {
      fail("layers \"" + names[index] + "\" and \"" + name + "\" share index " + std::to_string(index));
      ok = false;
      continue;
    }
    names[index] = name;
  }
  if (!ok) return false;
  layers.Reset();
  for (int i = 0; i < Layers::kCount; ++i)
    if (!names[i].empty()) layers.SetName(i, names[i]);
  return true;
}

}  // namespace tf
