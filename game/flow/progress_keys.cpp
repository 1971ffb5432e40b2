// First-run values of the progress store.
#include "game/flow/progress_keys.h"

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/world.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/store/memory_store_backend.h"
#include "platform/store/progress_store.h"

namespace twofold {

// Names the gun keys, fills a store with its starting values and finds the store a component works
// with. WriteFirstRunValues writes without looking at what is stored, so running it on a store
// with progress puts those keys back to the start. Progress falls back to one in-memory store when
// the world has none.
std::string GunBuyKey(int gunIndex) { return "gunBuy_0" + std::to_string(gunIndex); }

void WriteFirstRunValues(tf::ProgressStore& s) {
  s.Write(keys::kLevel, 1);
  s.Write(keys::kCoin, 0);
  s.Write(keys::kVibration, 1);
  s.Write(keys::kDamage, 1);
  s.Write(keys::kFireRate, 1);
  s.Write(keys::kSoundState, 1);
  s.Write("gunBuy_00", 1);
  // Gun 0 got 1 above; the loop gives gunBuy_01 to gunBuy_08 a 0.
  for (int i = 1; i <= 8; ++i) s.Write(GunBuyKey(i), 0);
  s.Write(keys::kUsingGun, 0);
  s.Write(keys::kKillerMission, 0);
  s.Write(keys::kKillerMissionLevel, 1);
  s.Write(keys::kShooterMission, 0);
  s.Write(keys::kShooterMissionLevel, 1);
  s.Write(keys::kWinnerMission, 0);
  // kAutoFire is left out on purpose of the count: absent, it reads as off.
  s.Write(keys::kWinnerMissionLevel, 1);
}

void RestoreMissingLevels(tf::ProgressStore& s) {
  // Read as 0 they would show "Level 0", price the next level at 0 coins and set missions of 0.
  for (const char* key : {keys::kFireRate, keys::kDamage, keys::kKillerMissionLevel, keys::kShooterMissionLevel,
                          keys::kWinnerMissionLevel}) {
    if (s.HasKey(key)) continue;
    tf::Log(std::string("progress: key \"") + key + "\" is missing from the save; it starts again at 1");
    s.Write(key, 1);
  }
}

void ReportProgress(const tf::ProgressStore& store, nlohmann::json& summary) {
  summary["level"] = store.Read(keys::kLevel);
  summary["coins"] = store.Read(keys::kCoin);
}

tf::ProgressStore& Progress(const tf::Component& c) {
  if (tf::ProgressStore* s = c.GetWorld().GetServices().store) return *s;
  // Reads give 0 and writes are kept for this run only, so the game goes on without a save.
  static tf::MemoryStoreBackend scratchBackend;
  // Built on the first fallback and shared by later ones.
  static tf::ProgressStore scratch(scratchBackend);
  tf::LogError("game", "progress read at " + c.Owner().Path() +
                           " before the world has a store; hand the engine its store backend when it is made");
  return scratch;
}

}  // namespace twofold
