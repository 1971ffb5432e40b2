// First-run values of the progress store.
#include "game/flow/progress_keys.h"

#include <cassert>

#include "platform/core/component.h"
#include "platform/core/world.h"
#include "platform/store/progress_store.h"

namespace twofold {

std::string GunBuyKey(int gunIndex) { return "gunBuy_0" + std::to_string(gunIndex); }

void WriteFirstRunValues(tf::ProgressStore& s) {
  s.Write(keys::kLevel, 1);
  s.Write(keys::kCoin, 0);
  s.Write(keys::kVibration, 1);
  s.Write(keys::kDamage, 1);
  s.Write(keys::kFireRate, 1);
  s.Write(keys::kSoundState, 1);
  s.Write("gunBuy_00", 1);
  for (int i = 1; i <= 8; ++i) s.Write(GunBuyKey(i), 0);
  s.Write(keys::kUsingGun, 0);
  s.Write(keys::kKillerMission, 0);
  s.Write(keys::kKillerMissionLevel, 1);
  s.Write(keys::kShooterMission, 0);
  s.Write(keys::kShooterMissionLevel, 1);
  s.Write(keys::kWinnerMission, 0);
  s.Write(keys::kWinnerMissionLevel, 1);
}

tf::ProgressStore& Progress(const tf::Component& c) {
  tf::ProgressStore* s = c.GetWorld().GetServices().store;
  assert(s && "the app gives every world a progress store");
  return *s;
}

}  // namespace twofold
