// Loads the project's layer names (assets/config/layers.json) into tf::Layers.
#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tf {

// File shape: {"layers": {"Default": 0, "IgnoreRaycast": 2, "Ground": 8, ...}}: names to indexes
// 0-31, each name and index once; "Default" and "IgnoreRaycast" may only sit at 0 and 2. Every
// problem is logged ("content: FILE: ..."); the table is changed only when the file is good.
bool LoadLayerNames(const std::string& path);
bool ApplyLayerNames(const nlohmann::json& config, std::string_view label);

}  // namespace tf
