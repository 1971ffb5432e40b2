// The health rule every health block follows.
#include "game/obstacles/health_rule.h"

#include "game/flow/progress_keys.h"
#include "platform/store/progress_store.h"
#include "platform/ui/world_text.h"

namespace twofold::health_rule {

void Refresh(const tf::Component& block, int multiplier, int& damagePrefs, int& health, tf::WorldText* text) {
  damagePrefs = Progress(block).Read(keys::kDamage);
  // The level just read feeds the product: level 3 with multiplier 4 gives 12, and TakeHit, taking
  // 3 each time, returns false on the fourth hit.
  health = tf::SaturatingMul(damagePrefs, multiplier);
  Show(text, health);
}

void Show(tf::WorldText* text, int health) {
  if (text) text->SetNumber(health);
}

}  // namespace twofold::health_rule
