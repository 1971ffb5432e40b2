// Removed when the end screen's collect buttons and coin flight are merged: a stand-in payout.
// The rewarded ad needs an end screen to pay; this one switches both collect buttons off, credits
// the multiplied amount shown on the button and reloads, as the real collect ends.
#include <charconv>

#include "game/flow/game_controller.h"
#include "game/flow/progress_keys.h"
#include "platform/store/progress_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace twofold {

void GameController::GetDoubleCoinReward() {
  if (tf::Button* b = doubleCollectCoinBtn.Get()) b->SetInteractable(false);
  if (tf::Button* b = coinDefaultBtn.Get()) b->SetInteractable(false);
  int amount = 0;
  if (tf::Text* t = doubleCollectTxt.Get()) {
    const std::string& s = t->GetText();
    std::from_chars(s.data(), s.data() + s.size(), amount);
  }
  tf::ProgressStore& store = Progress(*this);
  store.Write(keys::kCoin, store.Read(keys::kCoin) + amount);
  StartRoutine(LoadGameScene());
}

}  // namespace twofold
