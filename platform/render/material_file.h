// The game's palette of named materials, read from a config file into a render asset registry.
#pragma once
#include <string>

namespace tf {

class RenderAssets;

// File shape: {"figureGun": name, "materials": [{"name", "color", "pattern", "patternColor",
// "textureScale", "lit", "transparent"}, ...]}, in the order they are registered. "figureGun" names
// the material figures' guns are drawn with when theirs is unset. A name already registered takes
// the file's look and keeps its address (renderers point at it). Faults are logged with their
// place ("content: FILE:LINE: materials[3].color: ..."); nothing is changed unless the whole file
// is good. `packedPath`: the file's pack (packed_json.h), if any.
bool LoadMaterials(RenderAssets& assets, const std::string& path, const std::string& packedPath = {});

}  // namespace tf
