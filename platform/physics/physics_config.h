// The project's layer pairs that never touch (assets/config/physics.json), applied to a physics world.
#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tf {

class PhysicsWorld;

// File shape: {"ignoreCollisions": [["Bullet", "Stickman"], ["Bullet", "Bullet"], ...]}: each entry
// two layer names from the layer table. Every problem is logged ("physics: FILE: ..."); the world's
// pairs are changed only when the whole file is good. A missing file leaves every pair colliding.
bool LoadPhysicsConfig(PhysicsWorld& physics, const std::string& path);
bool ApplyPhysicsConfig(PhysicsWorld& physics, const nlohmann::json& config, std::string_view label);

}  // namespace tf
