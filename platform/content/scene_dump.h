// The whole scene tree with every declared field, as JSON (the app's --dump).
#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tf {

class World;
class SceneObject;

// {"scene": name, "objects": [every root in order]}; each object has name, tag, layer (its name),
// activeSelf, activeInHierarchy, localPosition, localRotation (Euler degrees), localScale, position,
// rotation, scale (world), components [{type, enabled, fields}] and children. References are
// written as the target's path ("Level/Gun", plus "#Type" for a component), layer masks as name
// lists, events as {target, method, arg}.
nlohmann::json DumpScene(const World& world);
nlohmann::json DumpObject(const SceneObject& object);

}  // namespace tf
