// The health rule every health block follows (hex blocks, rolling barrels, rolling grinders).
#pragma once

namespace tf {
class Component;
class WorldText;
}  // namespace tf

namespace twofold::health_rule {

// Full health is the stored damage level times the block's multiplier; damage already taken is
// forgotten. Re-reads the level into `damagePrefs` and shows the health on `text` when there is one.
void Refresh(const tf::Component& block, int multiplier, int& damagePrefs, int& health, tf::WorldText* text);

// Shows the health on `text` when there is one.
void Show(tf::WorldText* text, int health);

// One hit of the player's gun takes the damage level: true while the block holds (below 1 it opens).
inline bool TakeHit(int damagePrefs, int& health) {
  health -= damagePrefs;
  return health >= 1;
}

}  // namespace twofold::health_rule
