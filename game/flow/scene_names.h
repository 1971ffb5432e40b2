// The game's scenes: the main one, where a run starts and every level plays, and the shop.
#pragma once

namespace twofold::scenes {
inline constexpr const char* kMain = "MainScene";
inline constexpr const char* kShop = "Shop";
}  // namespace twofold::scenes
