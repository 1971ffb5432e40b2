// Reading the materials file.
#include "platform/render/material_file.h"

#include <vector>

#include "platform/content/config_reader.h"
#include "platform/render/render_assets.h"

namespace tf {
namespace {

// Reads a palette file into plain records, checks them as a whole, then applies them to the
// registry. The records exist just for the length of a load; Declare ties their fields to the
// file's keys. CheckMaterials covers what needs more than one field or entry to judge.
// LoadMaterials touches the registry only once reading has succeeded.
struct MaterialEntry {
  TF_RECORD(MaterialEntry)
  std::string name;
  Color color{1, 1, 1, 1};
  MaterialPattern pattern = MaterialPattern::None;
  Color patternColor{0, 0, 0, 1};
  Vec2 textureScale{1, 1};
  bool lit = true;
  bool transparent = false;

  static void Declare(TypeBuilder<MaterialEntry>& b) {
    b.Field("name", &MaterialEntry::name);
    b.Field("color", &MaterialEntry::color);
    b.Field("pattern", &MaterialEntry::pattern);
    b.Field("patternColor", &MaterialEntry::patternColor);
    b.Field("textureScale", &MaterialEntry::textureScale);
    b.Field("lit", &MaterialEntry::lit);
    b.Field("transparent", &MaterialEntry::transparent);
  }
};

struct MaterialFile {
  TF_RECORD(MaterialFile)
  std::string note, figureGun;
  std::vector<MaterialEntry> materials;

  static void Declare(TypeBuilder<MaterialFile>& b) {
    b.Field("note", &MaterialFile::note);
    b.Field("figureGun", &MaterialFile::figureGun);
    b.Field("materials", &MaterialFile::materials);
  }
};

void CheckMaterials(ConfigReader& r, const Json& root, MaterialFile& f) {
  if (!root.is_object()) return;
  if (!root.contains("materials")) r.Error("expected \"materials\": a list of {\"name\", \"color\", ...}");
  for (std::size_t i = 0; i < f.materials.size(); ++i) {
    // A path step is a key with index -1, or an empty key with an index: i = 3 gives materials[3].
    const JsonPath at = {{"materials", -1}, {{}, static_cast<int>(i)}};
    const std::string& name = f.materials[i].name;
    // Skipping the rest keeps two unnamed entries from also being reported as twins.
    if (name.empty()) {
      r.ErrorAt(at, "a material needs a \"name\"");
      continue;
    }
    // Looks at earlier entries only, so names a, b, a put the error on index 2, not on index 0.
    for (std::size_t j = 0; j < i; ++j)
      if (f.materials[j].name == name) r.ErrorAt(at, "material \"" + name + "\" is named twice");
  }
  // The name must be in this same file; a material of that name already in the registry does not
  // count.
  if (!f.figureGun.empty()) {
    bool known = false;
    for (const MaterialEntry& m : f.materials) known = known || m.name == f.figureGun;
    if (!known) r.ErrorAt({{"figureGun", -1}}, "no material \"" + f.figureGun + "\" in the file");
  }
}

}  // namespace

bool LoadMaterials(RenderAssets& assets, const std::string& path, const std::string& packedPath) {
  MaterialFile f;
  if (!ReadConfigFile(path, f, CheckMaterials, packedPath)) return false;
  for (const MaterialEntry& e : f.materials) {
    Material look;
    look.color = e.color;
    look.pattern = e.pattern;
    look.patternColor = e.patternColor;
    look.textureScale = e.textureScale;
    look.lit = e.lit;
    look.transparent = e.transparent;
    // Overwritten in place, since AddMaterial would refuse a name that exists and drop the new
    // look.
    if (Material* existing = assets.FindMaterial(e.name)) {
      *existing = look;  // the look changes, the identity stays
      // `look` was built without a name, so the name is written again to keep the material
      // findable.
      existing->name = e.name;
    } else {
      assets.AddMaterial(e.name, look);
    }
  }
  // A file without a gun name leaves the registry's earlier choice standing.
  if (!f.figureGun.empty()) assets.SetFigureGun(f.figureGun);
  return true;
}

}  // namespace tf
