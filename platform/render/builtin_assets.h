// Names of the engine's own meshes and material, as content and code refer to them.
#pragma once

namespace tf::builtin {

// Meshes.
inline constexpr const char* kBox = "box";
// A mesh name here only becomes usable through its AddMesh and Build call in RegisterBuiltins, so
// the two lists must grow together.
inline constexpr const char* kRoundedBox = "rounded_box";
inline constexpr const char* kSphere = "sphere";
inline constexpr const char* kCylinder = "cylinder";
inline constexpr const char* kCapsule = "capsule";
inline constexpr const char* kHexPrism = "hex_prism";
inline constexpr const char* kCone = "cone";
inline constexpr const char* kPlane = "plane";

// The material anything without its own is drawn with; the game's palette is content.
inline constexpr const char* kWhite = "white";

}  // namespace tf::builtin
