// The project's layer pairs that never touch (assets/config/physics.json), applied to a physics world.
#pragma once
#include <string>

namespace tf {

class Layers;
class PhysicsWorld;

// File shape: {"ignoreCollisions": [["Bullet", "Stickman"], ["Bullet", "Bullet"], ...]}: each entry
// two layer names from `layers`. Every problem is logged ("content: FILE:LINE: ..."); the
// world's pairs are changed only when the whole file is good. A missing file leaves every pair
// colliding.
bool LoadPhysicsConfig(PhysicsWorld& physics, const Layers& layers, const std::string& path);
// The same from text already read; `label` names it in messages.
bool ParsePhysicsConfig(PhysicsWorld& physics, const Layers& layers, std::string text, const std::string& label);

}  // namespace tf
