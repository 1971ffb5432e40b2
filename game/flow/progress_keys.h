// The progress store's keys and the values a first run starts with.
#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tf {
class ProgressStore;
class Component;
}  // namespace tf

namespace twofold {

namespace keys {
inline constexpr const char* kLevel = "level";
inline constexpr const char* kCoin = "coin";
inline constexpr const char* kVibration = "vibration";
inline constexpr const char* kDamage = "damage";
inline constexpr const char* kFireRate = "fireRate";
inline constexpr const char* kSoundState = "soundState";
inline constexpr const char* kUsingGun = "usingGun";
inline constexpr const char* kKillerMission = "killerMission";
inline constexpr const char* kKillerMissionLevel = "killerMissionLevel";
inline constexpr const char* kShooterMission = "shooterMission";
inline constexpr const char* kShooterMissionLevel = "shooterMissionLevel";
inline constexpr const char* kWinnerMission = "winnerMission";
inline constexpr const char* kWinnerMissionLevel = "winnerMissionLevel";
// 1: the gun fires on its own while the level plays; absent or 0: it fires while held.
inline constexpr const char* kAutoFire = "autoFire";
}  // namespace keys

// "gunBuy_0" followed by the gun index in decimal (indices 0 to 8).
std::string GunBuyKey(int gunIndex);

// Writes the twenty-two first-run values in their fixed order.
void WriteFirstRunValues(tf::ProgressStore& store);

// A save that kept its level but lost some level keys (a salvaged file drops what it cannot read):
// each missing upgrade or mission level gets its first-run value 1, with one log line naming it.
void RestoreMissingLevels(tf::ProgressStore& store);

// What a run's summary line tells of the progress: the level reached and the coins held.
void ReportProgress(const tf::ProgressStore& store, nlohmann::json& summary);

// The store of the world the component lives in.
tf::ProgressStore& Progress(const tf::Component& c);

}  // namespace twofold
