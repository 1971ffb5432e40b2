// The upgrade cards and the missions panel on the real main scene.
#include <gtest/gtest.h>

#include <string>

#include "game/shooting/shooter.h"
#include "platform/core/log.h"
#include "platform/services/haptics.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "tests/game/game_fixture.h"

namespace twofold {
namespace {

using test::MainSceneTest;

// Seeds the saved progress, loads the scene, runs two frames, then checks the store, the labels,
// the buttons and the gun against each other. Purchases and claims end up in GameController,
// sometimes through a button's click, which covers its binding, and sometimes by a direct call,
// which works even when the button is off. The mission tests use the plain scene fixture and read
// their rows through helpers.
class Upgrades : public MainSceneTest {
 protected:
  void LoadWith(const std::vector<std::pair<std::string, int>>& stored) {
    Load(stored);
    W().GetServices().haptics = &haptics_;
    Step(2);
  }
  const std::string& Txt(const tf::Ref<tf::Text>& t) { return t->GetText(); }
  tf::HapticsRecorder haptics_;
};

TEST_F(Upgrades, AFirstRunShowsLevelOnePricesAndNoAffordableCard) {
  LoadWith({});
  EXPECT_EQ(Txt(Gc().fireRateLvlTxt), "Level 1");
  EXPECT_EQ(Txt(Gc().damageLvlTxt), "Level 1");
  // The prices seen in these tests are 130 times the fire rate level and 90 times the damage
  // level.
  EXPECT_EQ(Txt(Gc().fireRateGoldAmount), "130");
  EXPECT_EQ(Txt(Gc().damageGoldAmount), "90");
  EXPECT_FALSE(Gc().fireRateBtn->IsInteractable());
  EXPECT_FALSE(Gc().damageBtn->IsInteractable());
  EXPECT_FALSE(Gc().fireRateMaxGo->ActiveSelf());
  // Pressing anyway buys nothing, but the haptic still answers the press.
  Gc().FireRateBuy();
  EXPECT_EQ(Store().Read("fireRate"), 1);
  EXPECT_EQ(Store().Read("coin"), 0);
  // No vibration value was stored, so a new player counts as having it on.
  EXPECT_EQ(haptics_.Count(tf::HapticStrength::Medium), 1);
}

TEST_F(Upgrades, CoinsExactlyEqualToThePriceBuyTheLevelAndTheGunFiresFaster) {
  // The coins match the level 1 price exactly, so a strict greater-than check would fail here.
  LoadWith({{"level", 2}, {"coin", 130}, {"fireRate", 1}, {"damage", 1}, {"vibration", 1}});
  ASSERT_TRUE(Gc().fireRateBtn->IsInteractable());
  EXPECT_FLOAT_EQ(Gc().weapon->fireRate, 0.30f);
  Gc().fireRateBtn->Click();  // the card's own binding
  EXPECT_EQ(Store().Read("fireRate"), 2);
  EXPECT_EQ(Store().Read("coin"), 0);
  EXPECT_EQ(Txt(Gc().fireRateLvlTxt), "Level 2");
  EXPECT_EQ(Txt(Gc().fireRateGoldAmount), "260");
  EXPECT_FALSE(Gc().fireRateBtn->IsInteractable());
  // Nothing was bought on the damage card, but its price of 90 is now out of reach, so a purchase
  // has to refresh both cards.
  EXPECT_FALSE(Gc().damageBtn->IsInteractable());
  EXPECT_EQ(Txt(Gc()._totalCoinAmount[0]), "0");
  EXPECT_FLOAT_EQ(Gc().weapon->fireRate, 0.29f);
  EXPECT_EQ(haptics_.Count(tf::HapticStrength::Medium), 1);
  // The card pulses down and back.
  Step(12);
  EXPECT_LT(Gc().fireRateBtn->Owner().transform.LocalScale().x, 0.95f);
  StepSeconds(0.5);
  EXPECT_NEAR(Gc().fireRateBtn->Owner().transform.LocalScale().x, 1.0f, 1e-4f);
}

TEST_F(Upgrades, FireRateStopsAtTwentyOneWhateverTheButtonSays) {
  // Level 20 costs 20 * 130 = 2600 and leads to 21, the last level. The 97400 coins left could pay
  // for more, so the button goes off because of the cap, not the price.
  LoadWith({{"level", 2}, {"coin", 100000}, {"fireRate", 20}, {"damage", 30}, {"vibration", 0}});
  Gc().FireRateBuy();
  EXPECT_EQ(Store().Read("fireRate"), 21);
  EXPECT_EQ(Store().Read("coin"), 100000 - 2600);
  EXPECT_FALSE(Gc().fireRateBtn->IsInteractable());
  EXPECT_TRUE(Gc().fireRateMaxGo->ActiveSelf());
  EXPECT_EQ(Txt(Gc().fireRateGoldAmount), "2730");
  EXPECT_FLOAT_EQ(Gc().weapon->fireRate, 0.10f);
  Gc().fireRateBtn->SetInteractable(true);  // even a button left on buys nothing more
  Gc().FireRateBuy();
  EXPECT_EQ(Store().Read("fireRate"), 21);
  EXPECT_EQ(Store().Read("coin"), 100000 - 2600);
  // Damage has no maximum: level 30 costs 2700.
  Gc().FirePowerBuy();
  EXPECT_EQ(Store().Read("damage"), 31);
  EXPECT_EQ(Store().Read("coin"), 100000 - 2600 - 2700);
  EXPECT_EQ(Txt(Gc().damageGoldAmount), "2790");
  EXPECT_EQ(haptics_.Calls().size(), 0u);  // vibration off
}

TEST_F(Upgrades, ASaveThatLostItsLevelKeysShowsLevelOneNotLevelZero) {
  tf::LogCapture log;
  // A salvaged save: the level and coins survived, the upgrade and two mission levels did not.
  LoadWith({{"level", 6}, {"coin", 100}, {"killerMissionLevel", 3}});
  EXPECT_EQ(Txt(Gc().fireRateLvlTxt), "Level 1");
  EXPECT_EQ(Txt(Gc().damageLvlTxt), "Level 1");
  EXPECT_EQ(Txt(Gc().fireRateGoldAmount), "130");
  EXPECT_EQ(Txt(Gc().damageGoldAmount), "90");
  EXPECT_TRUE(Gc().damageBtn->IsInteractable());
  EXPECT_FALSE(Gc().fireRateBtn->IsInteractable());
  EXPECT_EQ(Store().Read("winnerMissionLevel"), 1);
  EXPECT_EQ(Store().Read("killerMissionLevel"), 3);  // what survived stays
  EXPECT_FALSE(Gc()._winner->Child(4)->ActiveSelf());  // no "0/ 0" mission to claim
  int lines = 0;
  for (const std::string& l : log.Lines()) lines += l.find("is missing from the save") != std::string::npos;
  EXPECT_EQ(lines, 4);
  for (const char* key : {"\"fireRate\"", "\"damage\"", "\"shooterMissionLevel\"", "\"winnerMissionLevel\""})
    EXPECT_TRUE(log.Contains(key)) << key;
  // A first run writes its values without a word.
  log.Clear();
  LoadWith({});
  EXPECT_FALSE(log.Contains("is missing from the save"));
}

TEST_F(Upgrades, TheGunClampsAStoredFireRateAboveTheMaximum) {
  // Each level takes 0.01 s off 0.30 s. Unclamped, level 40 would give 0.30 - 39 * 0.01 = -0.09 s,
  // level 31 would give 0 and level -4 would give 0.35.
  LoadWith({{"level", 2}, {"fireRate", 40}});
  EXPECT_FLOAT_EQ(Gc().weapon->fireRate, 0.10f);
  EXPECT_FLOAT_EQ(Shooter::FireIntervalFor(31), 0.10f);
  EXPECT_FLOAT_EQ(Shooter::FireIntervalFor(-4), 0.30f);
}

// ---- missions ----

tf::SceneObject* Row(GameController& gc, int i) {
  return i == 0 ? gc._killer.Get() : i == 1 ? gc._shooter.Get() : gc._winner.Get();
}
// The row helpers go by child position, so reordering a row's children in the scene breaks them.
std::string Progress(tf::SceneObject* row) { return row->Child(1)->Child(3)->GetComponent<tf::Text>()->GetText(); }
std::string Reward(tf::SceneObject* row) { return row->Child(2)->GetComponentInChildren<tf::Text>(true)->GetText(); }
std::string Level(tf::SceneObject* row) { return row->Child(3)->GetComponent<tf::Text>()->GetText(); }
bool ClaimShown(tf::SceneObject* row) { return row->Child(4)->ActiveSelf(); }
bool Badge(GameController& gc) { return gc._missionIconClick->Child(1)->ActiveSelf(); }

TEST_F(MainSceneTest, AFirstRunShowsEveryMissionAtLevelOneWithNothingToClaim) {
  Load();
  Step(2);
  const char* progress[] = {"0/ 100", "0/ 50", "0/ 5"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Progress(Row(Gc(), i)), progress[i]);
    EXPECT_EQ(Reward(Row(Gc(), i)), "1000");
    EXPECT_EQ(Level(Row(Gc(), i)), "LVL 1");
    EXPECT_FALSE(ClaimShown(Row(Gc(), i)));
  }
  EXPECT_FALSE(Badge(Gc()));
  // The mission button opens the panel; its close control shuts it.
  Gc()._missionIconClick->GetComponent<tf::Button>()->Click();
  EXPECT_TRUE(Gc()._missionPanel->ActiveSelf());
  Gc().CloseMissionPanel();
  EXPECT_FALSE(Gc()._missionPanel->ActiveSelf());
}

TEST_F(MainSceneTest, ACompletedMissionPaysOnceAndMovesToItsNextLevel) {
  Load({{"level", 4}, {"coin", 5}, {"killerMission", 130}, {"killerMissionLevel", 1}, {"shooterMission", 50},
        {"shooterMissionLevel", 1}, {"winnerMission", 4}, {"winnerMissionLevel", 1}});
  Step(2);
  tf::SceneObject* killer = Row(Gc(), 0);
  EXPECT_EQ(Progress(killer), "100/ 100");
  auto* bar = killer->GetComponentInChildren<tf::Slider>(true);
  EXPECT_FLOAT_EQ(bar->maxValue, 100);
  EXPECT_FLOAT_EQ(bar->Value(), 100);
  EXPECT_TRUE(ClaimShown(killer));
  EXPECT_TRUE(ClaimShown(Row(Gc(), 1)));  // exactly at its target
  EXPECT_FALSE(ClaimShown(Row(Gc(), 2)));
  EXPECT_EQ(Progress(Row(Gc(), 2)), "4/ 5");
  EXPECT_TRUE(Badge(Gc()));

  killer->Child(4)->GetComponent<tf::Button>()->Click();  // the claim button passes "killer"
  EXPECT_EQ(Store().Read("coin"), 1005);
  EXPECT_EQ(Store().Read("killerMissionLevel"), 2);
  EXPECT_EQ(Store().Read("killerMission"), 0);
  EXPECT_EQ(Progress(killer), "0/ 200");
  EXPECT_EQ(Reward(killer), "2000");
  EXPECT_EQ(killer->Child(4)->GetComponentInChildren<tf::Text>(true)->GetText(), "2000");  // what the next claim pays
  EXPECT_EQ(Level(killer), "LVL 2");
  EXPECT_FALSE(ClaimShown(killer));
  // A second claim of the same mission pays nothing: its counter starts again from zero.
  Gc().GetRewardFromMission("killer");
  EXPECT_EQ(Store().Read("coin"), 1005);
  Gc().GetRewardFromMission("shooter");
  EXPECT_EQ(Store().Read("coin"), 2005);
  EXPECT_FALSE(Badge(Gc()));  // nothing left to claim: the winner mission stands at 4 of 5
  StepSeconds(1);
  EXPECT_EQ(Gc()._totalCoinAmount[0]->GetText(), "2005");
}

TEST_F(MainSceneTest, CoinsClaimedOnTheStartScreenLightTheCardsTheyPayForAtOnce) {
  Load({{"level", 2}, {"coin", 0}, {"winnerMission", 5}, {"winnerMissionLevel", 1}, {"fireRate", 1}, {"damage", 1}});
  Step(2);
  ASSERT_FALSE(Gc().fireRateBtn->IsInteractable());
  ASSERT_FALSE(Gc().damageBtn->IsInteractable());
  ASSERT_TRUE(Badge(Gc()));
  Row(Gc(), 2)->Child(4)->GetComponent<tf::Button>()->Click();
  ASSERT_EQ(Store().Read("coin"), 1000);
  EXPECT_TRUE(Gc().fireRateBtn->IsInteractable());
  EXPECT_TRUE(Gc().damageBtn->IsInteractable());
  EXPECT_FALSE(Badge(Gc()));  // the only completed mission is claimed
  // The cards follow the total down too: 1000 - 130 leaves 870, still enough for both, then
  // three damage levels (90 + 180 + 270) leave 330, which pays neither 260 nor 360.
  Gc().FireRateBuy();
  EXPECT_TRUE(Gc().fireRateBtn->IsInteractable());
  for (int i = 0; i < 3; ++i) Gc().FirePowerBuy();
  ASSERT_EQ(Store().Read("coin"), 330);
  EXPECT_FALSE(Gc().damageBtn->IsInteractable());
  EXPECT_TRUE(Gc().fireRateBtn->IsInteractable());
  Gc().FireRateBuy();
  EXPECT_EQ(Store().Read("coin"), 70);
  EXPECT_FALSE(Gc().fireRateBtn->IsInteractable());
  // A total exactly at a price lights that card; one coin less does not.
  const int damagePrice = 90 * Store().Read("damage");
  for (const int total : {damagePrice, damagePrice - 1}) {
    Store().Write("coin", total);
    Gc().SetTotalCoin();
    EXPECT_EQ(Gc().damageBtn->IsInteractable(), total == damagePrice) << total;
  }
  // At the top fire-rate level no total lights its card.
  Store().Write("fireRate", 21);
  Store().Write("coin", 1000000);
  Gc().SetTotalCoin();
  EXPECT_FALSE(Gc().fireRateBtn->IsInteractable());
  EXPECT_TRUE(Gc().damageBtn->IsInteractable());
}

TEST_F(MainSceneTest, AClaimPaysOnlyForAReachedTargetAndAnExactMode) {
  Load({{"level", 4}, {"coin", 0}, {"killerMission", 99}, {"killerMissionLevel", 1}, {"winnerMission", 5},
        {"winnerMissionLevel", 1}, {"shooterMissionLevel", 1}});
  Step(2);
  // "killer" is spelled right but stands at 99 of 100. The winner count has reached its target, so
  // the other four strings are refused for case, emptiness or an extra letter alone.
  for (const char* mode : {"killer", "Winner", "WINNER", "", "winners"}) Gc().GetRewardFromMission(mode);
  EXPECT_EQ(Store().Read("coin"), 0);
  EXPECT_EQ(Store().Read("killerMissionLevel"), 1);
  EXPECT_EQ(Store().Read("winnerMissionLevel"), 1);
  EXPECT_EQ(Store().Read("winnerMission"), 5);
  Gc().GetRewardFromMission("winner");
  EXPECT_EQ(Store().Read("coin"), 1000);
}

TEST_F(MainSceneTest, MissionRewardsSaturateAtTheTopOfTheCoinRange) {
  // Only 647 more coins fit below the largest signed 32-bit value, less than the reward, so a
  // plain addition would overflow.
  Load({{"level", 4}, {"coin", 2147483000}, {"winnerMission", 10}, {"winnerMissionLevel", 2}});
  Step(2);
  Gc().GetRewardFromMission("winner");
  EXPECT_EQ(Store().Read("coin"), 2147483647);
}

}  // namespace
}  // namespace twofold
