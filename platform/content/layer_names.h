// Loads the project's layer names (assets/config/layers.json) into a world's layer table.
#pragma once
#include <string>

namespace tf {

class Layers;

// File shape: {"layers": {"Default": 0, "IgnoreRaycast": 2, "Ground": 8, ...}}: names to indexes
// 0-31, each name and index once; "Default" and "IgnoreRaycast" may only sit at 0 and 2. Every
// problem is logged ("content: FILE:LINE: layers.NAME: ..."); the table is changed only when the
// file is good.
bool LoadLayerNames(Layers& layers, const std::string& path);
// The same from text already read; `label` names it in messages.
bool ParseLayerNames(Layers& layers, std::string text, const std::string& label);

}  // namespace tf
