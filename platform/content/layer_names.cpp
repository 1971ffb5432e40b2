// Layer name table from a config file, checked before anything is changed.
#include "platform/content/layer_names.h"

#include <array>

#include "platform/content/config_reader.h"
#include "platform/core/layers.h"

namespace tf {
namespace {

struct LayerFile {
  TF_RECORD(LayerFile)
  NamedEntries<int> layers;
  std::array<std::string, Layers::kCount> names;  // by index, filled by the check

  static void Declare(TypeBuilder<LayerFile>& b) { b.Field("layers", &LayerFile::layers); }
};

// Fills `names` from the entries. A bad entry is reported and skipped, so one pass can report
// several errors.
void CheckLayers(ConfigReader& r, const Json& root, LayerFile& f) {
  if (root.is_object() && !root.contains("layers")) r.Error("expected {\"layers\": {name: index, ...}}");
  f.names = {};
  // Seeding the built-in names before the loop makes their slots count as taken: {"Water": 0}
  // finds "Default" there and is reported as sharing index 0.
  f.names[Layers::kDefault] = "Default";
  f.names[Layers::kIgnoreRaycast] = "IgnoreRaycast";
  for (const auto& e : f.layers.entries) {
    if (!e.ok) continue;
    const JsonPath at = {{"layers", -1}, {e.name, -1}};
    if (e.name.empty()) {
      r.ErrorAt(at, "a layer name is empty");
      continue;
    }
    // Must come before the cast below, which would turn -1 into a huge array index.
    if (e.value < 0 || e.value >= Layers::kCount) {
      r.ErrorAt(at, "expected an index from 0 to 31");
      continue;
    }
    const bool builtIn = e.name == "Default" || e.name == "IgnoreRaycast";
    std::string& slot = f.names[static_cast<std::size_t>(e.value)];
    // "Default": 3 finds slot 3 without that name and is refused; "Default": 0 matches its seeded
    // slot and passes.
    if (builtIn && slot != e.name)
      r.ErrorAt(at, "\"" + e.name + "\" is built in at " + std::to_string(e.name == "Default" ? 0 : 2));
    else if (!slot.empty() && slot != e.name)
      r.ErrorAt(at, "layers \"" + slot + "\" and \"" + e.name + "\" share index " + std::to_string(e.value));
    else
      slot = e.name;
  }
}

bool Apply(Layers& layers, const LayerFile& f) {
  // The loop skips empty names, so an index the file leaves out keeps whatever Reset gives it.
  layers.Reset();
  for (int i = 0; i < Layers::kCount; ++i)
    if (!f.names[static_cast<std::size_t>(i)].empty()) layers.SetName(i, f.names[static_cast<std::size_t>(i)]);
  return true;
}

}  // namespace

bool LoadLayerNames(Layers& layers, const std::string& path) {
  LayerFile f;
  // && runs Apply only after a successful read, so a failed one leaves `layers` as it was.
  return ReadConfigFile(path, f, CheckLayers) && Apply(layers, f);
}

bool ParseLayerNames(Layers& layers, std::string text, const std::string& label) {
  LayerFile f;
  return ReadConfigText(std::move(text), label, f, CheckLayers) && Apply(layers, f);
}

}  // namespace tf
