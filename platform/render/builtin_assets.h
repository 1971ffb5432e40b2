// Names of the built-in meshes and materials, as content and code refer to them.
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

// Materials: the game's palette.
inline constexpr const char* kWhite = "white";
// The per-number squad materials, "squad_1" to "squad_2048", are not listed here; their names
// exist only in the table in RegisterBuiltins.
inline constexpr const char* kSquadBlue = "squad_blue";
inline constexpr const char* kCaptiveGrey = "captive_grey";
inline constexpr const char* kEnemyRed = "enemy_red";
inline constexpr const char* kEnemyDead = "enemy_dead";
inline constexpr const char* kGunDark = "gun_dark";
// This and the stickman bullet are registered unlit.
inline constexpr const char* kBulletYellow = "bullet_yellow";
inline constexpr const char* kStickmanBullet = "stickman_bullet";
inline constexpr const char* kRoad = "road";
inline constexpr const char* kRoadEdge = "road_edge";
inline constexpr const char* kGround = "ground";
inline constexpr const char* kHexBlock = "hex_block";
inline constexpr const char* kBarrel = "barrel";
inline constexpr const char* kGrinderMetal = "grinder_metal";
inline constexpr const char* kChestWood = "chest_wood";
inline constexpr const char* kGold = "gold";
// Registered with the Checker pattern, while the road and the barrel use Stripes.
inline constexpr const char* kFinishChecker = "finish_checker";
inline constexpr const char* kHelicopter = "helicopter";
// The one material registered with the transparent flag set.
inline constexpr const char* kGlass = "glass";

}  // namespace tf::builtin
