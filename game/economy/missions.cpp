// The three endless missions: kills by the gun, head shots and wins, with their panel and claims.
#include <cstring>
#include <string>

#include "game/economy/coins.h"
#include "game/flow/game_controller.h"
#include "game/flow/progress_keys.h"
#include "platform/core/world.h"
#include "platform/store/progress_store.h"
#include "platform/tween/tween_module.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/number_format.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace twofold {

namespace {

// Keeps three missions whose counters and levels live in the progress store, and runs the panel
// and claims for them. SetMissionPanel reads each pair, scales target and reward by the level, and
// fills the row, slider, claim button and badge. GetRewardFromMission checks the stored counter
// again, raises the level, clears the counter, pays, then calls SetMissionPanel so that the panel
// shows the new target. Both walk the mission table by index next to an array of rows, so the two
// orders must stay equal.
constexpr int kRewardPerLevel = 1000;

struct Mission {
  // Compared for an exact match with the string passed to GetRewardFromMission.
  const char* mode;
  const char* counterKey;
  const char* levelKey;
  int targetPerLevel;
};

// The order is relied on elsewhere: entry i belongs to rows[i], and entries 0 and 1 are mirrored
// into killerMissionCounter and shooterMissionCounter.
constexpr Mission kMissions[] = {
    {"killer", keys::kKillerMission, keys::kKillerMissionLevel, 100},
    {"shooter", keys::kShooterMission, keys::kShooterMissionLevel, 50},
    {"winner", keys::kWinnerMission, keys::kWinnerMissionLevel, 5},
};

// Accepts null, so the result of Child() can be passed straight in.
tf::Text* FirstText(tf::SceneObject* o) { return o ? o->GetComponentInChildren<tf::Text>(true) : nullptr; }

// "37/ 100", both numbers in the short form of small boxes.
void ShowCount(tf::Text& t, int shown, int target) {
  char a[tf::kMaxCompactLength], b[tf::kMaxCompactLength];
  const std::size_t na = tf::FormatCompact(shown, a), nb = tf::FormatCompact(target, b);
  t.SetText(std::string(a, na).append("/ ").append(b, nb));
}

}  // namespace

void GameController::SetMissionPanel() {
  tf::ProgressStore& store = Progress(*this);
  tf::SceneObject* rows[] = {_killer.Get(), _shooter.Get(), _winner.Get()};
  bool claimable = false;
  for (std::size_t i = 0; i < std::size(kMissions); ++i) {
    const Mission& m = kMissions[i];
    const int c = store.Read(m.counterKey), v = store.Read(m.levelKey);
    // The target grows with the level: the killer mission at level 3 asks for 300 kills and offers
    // 3000 coins.
    const int target = coins::Times(v, m.targetPerLevel);
    if (i == 0) killerMissionCounter = c;
    if (i == 1) shooterMissionCounter = c;
    tf::SceneObject* row = rows[i];
    int shown = c;
    // Progress past the target is shown as full: 340 of 300 reads "300/ 300", while the stored
    // counter stays at 340.
    if (c >= target) {
      shown = target;
      claimable = true;
      if (tf::SceneObject* claim = row ? row->Child(4) : nullptr) claim->SetActive(true);
      tf::Tweens(GetWorld()).Play("missionAnimation");
    }
    // The row is tested only here, so a missing row still updates the mirrored counter and the
    // badge.
    if (!row) continue;
    const int reward = coins::Times(v, kRewardPerLevel);
    if (tf::Text* t = FirstText(row->Child(2))) t->SetCompactNumber(reward);
    if (tf::Text* t = FirstText(row->Child(4))) t->SetCompactNumber(reward);
    if (tf::SceneObject* level = row->Child(3))
      if (auto* t = level->GetComponent<tf::Text>()) t->SetCompactNumber(v, "LVL ");
    if (tf::SceneObject* bar = row->Child(1))
      if (tf::SceneObject* count = bar->Child(3))
        if (auto* t = count->GetComponent<tf::Text>()) ShowCount(*t, shown, target);
    if (auto* slider = row->GetComponentInChildren<tf::Slider>(true)) {
      // The range is set before the value, so that the value is placed against the new target and
      // not the previous one.
      slider->SetMaxValue(static_cast<float>(target));
      slider->SetValue(static_cast<float>(shown));
    }
  }
  // The badge says there is something to claim: it goes with the last claim.
  if (tf::SceneObject* icon = _missionIconClick.Get())
    if (tf::SceneObject* badge = icon->Child(1)) badge->SetActive(claimable);
}

void GameController::GetRewardFromMission(std::string mode) {
  tf::SceneObject* rows[] = {_killer.Get(), _shooter.Get(), _winner.Get()};
  for (std::size_t i = 0; i < std::size(kMissions); ++i) {
    const Mission& m = kMissions[i];
    if (mode != m.mode) continue;
    tf::ProgressStore& store = Progress(*this);
    // The level before the raise sets both the target and the pay: winner level 2 needs 5 wins
    // twice over, pays 2000, and then becomes level 3.
    const int v = store.Read(m.levelKey);
    // Only a reached target pays, whatever state the claim button is in.
    if (store.Read(m.counterKey) < coins::Times(v, m.targetPerLevel)) return;
    store.Write(m.levelKey, tf::SaturatingAdd(v, 1));
    // Progress starts again from zero, so a surplus is dropped: 12 wins against a target of 10
    // leave 0, not 2.
    store.Write(m.counterKey, 0);
    if (i == 0) killerMissionCounter = 0;
    if (i == 1) shooterMissionCounter = 0;
    coins::Credit(store, coins::Times(v, kRewardPerLevel));
    SetTotalCoin();
    CashRegisterPlay();
    // SetMissionPanel only ever switches the claim object on, so it has to be hidden here, before
    // the refresh.
    if (tf::SceneObject* claim = rows[i] ? rows[i]->Child(4) : nullptr) claim->SetActive(false);
    SetMissionPanel();
    return;
  }
}

void GameController::OpenMissionPanel() {
  ClickSoundPlay();
  if (tf::SceneObject* p = _missionPanel.Get()) p->SetActive(true);
}

void GameController::CloseMissionPanel() {
  ClickSoundPlay();
  if (tf::SceneObject* p = _missionPanel.Get()) p->SetActive(false);
}

}  // namespace twofold
