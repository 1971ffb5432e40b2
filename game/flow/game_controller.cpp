// The controller's set-up at scene load, its start, the enemy count-down, the end screens and the
// scene switches.
#include "game/flow/game_controller.h"

#include "game/ads/ads_manager.h"
#include "game/enemies/enemy_creator.h"
#include "game/flow/main_scene_indexes.h"
#include "game/flow/progress_keys.h"
#include "game/squad/stickman_shooter.h"
#include "game/shooting/shooter.h"
#include "game/squad/stickman_controller.h"
#include "game/flow/scene_names.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/services/analytics.h"
#include "platform/store/progress_store.h"
#include "platform/tween/path_animation.h"
#include "platform/tween/tween_module.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace twofold {

// Runs one level from scene load to the next scene request. OnCreate switches on the stage and
// squad for the saved level, OnFirstFrame prepares the screen, and StartGame sets isGaming, which
// lets OnFrame handle input. The finale waits for two events in either order, the enemy count at
// zero and the squad at the end of its path, and levelCleared_ lets it start once. GameWin and
// GameOver share levelEnded_, so whichever comes first settles the result. GameWin raises the
// saved level, GameOver leaves it, and the reloaded scene reads it again.
GameController* GameController::instance = nullptr;

// Several fields marked Required are dereferenced further down with no null test, such as _levels
// and _stickmanLevels in SetLevels and the panels in StartGame. Dropping the mark on one of those
// means adding a test where it is used.
void GameController::Declare(tf::TypeBuilder<GameController>& t) {
  t.Field("_player", &GameController::_player).Required();
  t.Field("_audioSrc", &GameController::_audioSrc);
  t.Field("guns", &GameController::guns);
  t.Field("CurrentGun", &GameController::CurrentGun);
  t.Field("_environment", &GameController::_environment).Required();
  t.Field("_missionIconClick", &GameController::_missionIconClick);
  t.Field("_missionPanel", &GameController::_missionPanel);
  t.Field("_killer", &GameController::_killer);
  t.Field("_shooter", &GameController::_shooter);
  t.Field("_winner", &GameController::_winner);
  t.Field("killerMissionCounter", &GameController::killerMissionCounter);
  t.Field("shooterMissionCounter", &GameController::shooterMissionCounter);
  t.Field("_levels", &GameController::_levels).Required();
  t.Field("_obstacles", &GameController::_obstacles);
  t.Field("crossHair", &GameController::crossHair);
  t.Field("speedTouchMove", &GameController::speedTouchMove);
  t.Field("isTouchMove", &GameController::isTouchMove);
  t.Field("weapon", &GameController::weapon);
  t.Field("layerMask", &GameController::layerMask);
  t.Field("_audioSource", &GameController::_audioSource);
  t.Field("_clickClip", &GameController::_clickClip);
  t.Field("_upgradeClickClip", &GameController::_upgradeClickClip);
  t.Field("_cashRegisterClip", &GameController::_cashRegisterClip);
  t.Field("_gameLoseClip", &GameController::_gameLoseClip);
  t.Field("_gameWinClip", &GameController::_gameWinClip);
  t.Field("_enemyCreator", &GameController::_enemyCreator);
  t.Field("_beforeStartPanel", &GameController::_beforeStartPanel).Required();
  t.Field("_inGamePanel", &GameController::_inGamePanel).Required();
  t.Field("_gameWinPanel", &GameController::_gameWinPanel).Required();
  t.Field("_sliderLevel", &GameController::_sliderLevel).Required();
  t.Field("_crosshair", &GameController::_crosshair);
  t.Field("fireRateBtn", &GameController::fireRateBtn);
  t.Field("damageBtn", &GameController::damageBtn);
  t.Field("fireRateLvlTxt", &GameController::fireRateLvlTxt);
  t.Field("damageLvlTxt", &GameController::damageLvlTxt);
  t.Field("fireRateGoldAmount", &GameController::fireRateGoldAmount);
  t.Field("damageGoldAmount", &GameController::damageGoldAmount);
  t.Field("fireRateMaxGo", &GameController::fireRateMaxGo);
  t.Field("damageMaxGo", &GameController::damageMaxGo);
  t.Field("_notCompletedLevelSprite", &GameController::_notCompletedLevelSprite);
  t.Field("_failLevelSprite", &GameController::_failLevelSprite);
  t.Field("_redLineSprite", &GameController::_redLineSprite);
  t.Field("_allParts", &GameController::_allParts);
  t.Field("_allRewardGun", &GameController::_allRewardGun);
  t.Field("_gotoShopBtn", &GameController::_gotoShopBtn);
  t.Field("_stickman", &GameController::_stickman);
  t.Field("_stickmanLevels", &GameController::_stickmanLevels).Required();
  t.Field("curStickmanGroup", &GameController::curStickmanGroup);
  t.Field("_jumpBorderArea", &GameController::_jumpBorderArea);
  t.Field("_helicopterTarget", &GameController::_helicopterTarget);
  t.Field("_cinemaCamera", &GameController::_cinemaCamera).Required();
  t.Field("_cameraTransitionSpeed", &GameController::_cameraTransitionSpeed);
  t.Field("_moveHelicopterSpeed", &GameController::_moveHelicopterSpeed);
  t.Field("_jumpHelicopterSpeed", &GameController::_jumpHelicopterSpeed);
  t.Field("_totalCoinAmount", &GameController::_totalCoinAmount);
  t.Field("_levelTxt", &GameController::_levelTxt);
  t.Field("_coinAnimationAll", &GameController::_coinAnimationAll);
  t.Field("doubleCollectCoinBtn", &GameController::doubleCollectCoinBtn);
  t.Field("doubleCollectTxt", &GameController::doubleCollectTxt);
  t.Field("coinDefaultBtn", &GameController::coinDefaultBtn);
  t.Field("defaultCollectTxt", &GameController::defaultCollectTxt);
  t.Field("_labelCollectCoinTxt", &GameController::_labelCollectCoinTxt);
  t.Field("arrow", &GameController::arrow);
  t.Field("rouletteMultiplier", &GameController::rouletteMultiplier);
  t.Field("isClick", &GameController::isClick);
  t.Field("coinAmountCollect", &GameController::coinAmountCollect);
  t.Field("isGaming", &GameController::isGaming);
  t.Field("canEnemyRun", &GameController::canEnemyRun);
  t.Field("isStickmanExplode", &GameController::isStickmanExplode);
  t.Field("endPath", &GameController::endPath);
  t.Field("curLevel", &GameController::curLevel);
  t.Field("path", &GameController::path);
  t.Field("vibrationState", &GameController::vibrationState);
  t.Field("totalEnemyNumber", &GameController::totalEnemyNumber);
  t.Field("crosshairImage", &GameController::crosshairImage);

  // The registered name is plain text, separate from the C++ identifier: renaming a method leaves
  // its string as it was unless both are edited.
  t.Method("StartGame", &GameController::StartGame);
  t.Method("StickmanEndPath", &GameController::StickmanEndPath);
  t.Method("EnableCameraBrain", &GameController::EnableCameraBrain);
  t.Method("ContinueBtn", &GameController::ContinueBtn);
  t.Method("LoadShopScene", &GameController::LoadShopScene);
  t.Method("ClickSoundPlay", &GameController::ClickSoundPlay);
  t.Method("LoadGameScene", &GameController::LoadGameScene);
  t.Method("StartStickmanGetTarget", &GameController::StartStickmanGetTarget);
  t.Method("RunArrow", &GameController::RunArrow);
  t.Method("OpenDoubleCollectBtn", &GameController::OpenDoubleCollectBtn);
  t.Method("OpenDefaultCollecBtn", &GameController::OpenDefaultCollecBtn);
  t.Method("CoinDefaultBtnClick", &GameController::CoinDefaultBtnClick);
  t.Method("CoinDoubleBtnClick", &GameController::CoinDoubleBtnClick);
  t.Method("FireRateBuy", &GameController::FireRateBuy);
  t.Method("FirePowerBuy", &GameController::FirePowerBuy);
  t.Method("GetRewardFromMission", &GameController::GetRewardFromMission);
  t.Method("OpenMissionPanel", &GameController::OpenMissionPanel);
  t.Method("CloseMissionPanel", &GameController::CloseMissionPanel);
}

// ---- steps -------------------------------------------------------------------------------------

void GameController::OnCreate() {
  if (tf::Analytics* analytics = GetWorld().GetServices().analytics) analytics->Initialize();
  instance = this;
  CreateGun();
  // Has to come before SetLevels, which chooses the stage and squad from curLevel.
  curLevel = Progress(*this).Read(keys::kLevel);
  if (tf::SceneObject* c = _crosshair.Get()) crosshairImage = c->GetComponent<tf::Image>();
  SetLevels();
  if (tf::SceneObject* env = _environment.Get()) {
    // One environment is drawn at random on each load. The others are not switched off here, and
    // an index with no child changes nothing.
    const int pick = GetWorld().GetRandom().Range(0, static_cast<int>(indexes::kEnvironmentCount));
    if (tf::SceneObject* chosen = env->Child(static_cast<std::size_t>(pick)))
      chosen->SetActive(true);
  }
  // Overrides whatever value the field was given in content, so OnFrame starts out with touch
  // control.
  isTouchMove = true;
}

void GameController::OnFirstFrame() {
  vibrationState = Progress(*this).Read(keys::kVibration);
  // SliderLevel adds 1 every 0.5 s, so a 40 s path needs a maximum of 80; the value 80 is set
  // after 39.5 s. SquadPath works here because SetLevels has already set path in OnCreate.
  if (tf::Slider* bar = _sliderLevel.Get()) {
    // The bar fills at 2 units per second over the squad's path.
    if (tf::PathAnimation* p = SquadPath()) bar->SetMaxValue(2 * p->Duration());
  }
  FirstCrossHair();
  SetUpgradePanel();
  SetTotalCoin();
  SetLevelTxt();
  SetMissionPanel();
}

void GameController::OnFrame() {
  if (isGaming) {
    if (isTouchMove)
      TouchControl();
    else
      PointerControl();
  }
  // Called outside the isGaming test, so it also runs while the end panel is up, when isGaming is
  // false.
  GameWinRoulette();
}

void GameController::OnDestroy() {
  // Clears the pointer only if it is still this object's: a controller created before this one is
  // destroyed has already put itself there and must stay.
  if (instance == this) instance = nullptr;
}

// ---- level flow --------------------------------------------------------------------------------

void GameController::SetLevels() {
  // Child indexes, with stage always squad + 1: level 1 takes stage 1 and squad 0, level 5 takes 3
  // and 2, level 7 and up take 4 and 3. Child 0 of _levels is never picked here.
  int stage, squad;
  if (curLevel == 1) {
    stage = 1, squad = 0;
  } else if (curLevel <= 3) {
    stage = 2, squad = 1;  // 2 and 3, and also 0 and below
  } else if (curLevel <= 6) {
    stage = 3, squad = 2;
  } else {
    stage = 4, squad = 3;
  }
  tf::SceneObject* group = _stickmanLevels->Child(static_cast<std::size_t>(squad));
  tf::SceneObject* level = _levels->Child(static_cast<std::size_t>(stage));
  // Both are tested before either is switched on, so a missing child cannot leave a stage without
  // its squad or a squad without its stage.
  if (!group || !level) {
    tf::LogError("game", "GameController: stage " + std::to_string(stage) + " or squad group " + std::to_string(squad) +
                             " is missing");
    return;
  }
  group->SetActive(true);
  curStickmanGroup = group;
  level->SetActive(true);
  // The jump point and helicopter target belong to the chosen stage's own finish; MoveHelicopter
  // steers by them and gives up if either is absent.
  tf::SceneObject* finish = indexes::ChildAt(level, indexes::kFinish);
  _jumpBorderArea = indexes::ChildAt(finish, indexes::kJumpPointInFinish);
  _helicopterTarget = indexes::ChildAt(finish, indexes::kHelicopterTargetInFinish);
  if (tf::VirtualCamera* cam = _cinemaCamera.Get()) {
    cam->follow = group;
    cam->lookAt = group;
  }
  // During the run _stickman is the leader, whose animator and StickmanController are used by
  // EnableCameraBrain and StartStickmanGetTarget. MoveHelicopter later points it at the whole
  // group.
  _stickman = group->Child(indexes::kLeader);
  // SquadPath looks for the path animation under this object, so the bar's length, the camera
  // sweep and the enemy release all depend on it.
  path = group;
}

void GameController::StartGame() {
  // The start button and a tap on the start screen both start the level; two fingers may do both
  // in one frame, and a level starts once.
  if (isGaming || LevelEnded()) return;
  _beforeStartPanel->SetActive(false);
  _inGamePanel->SetActive(true);
  // SetCameraRot waits 1 s before its first step, while SliderLevel sets the bar to 1 on its first
  // pass.
  StartRoutine(SetCameraRot());
  StartRoutine(SliderLevel());
  SetGunGaming(true);
  // From here OnFrame reads input and CreateEnemy may place clones; before this, its turns pass
  // empty.
  isGaming = true;
  tf::TweenSystem& tweens = tf::Tweens(GetWorld());
  // Only the camera tweens start here. The squad's own path and the enemy release are started
  // together by EnableCameraBrain, which keeps the release in step with the run.
  tweens.Play("cameraMove");
  tweens.Play("cameraRotate");
}

// CreateEnemy calls this once, before its first enemy. With no leader, or a leader without a
// StickmanController, nothing happens.
void GameController::StartStickmanGetTarget() {
  tf::SceneObject* leader = _stickman.Get();
  if (auto* unit = leader ? leader->GetComponent<StickmanController>() : nullptr) unit->StartTargetLookEnemy(false);
}

// The count starts at the number set by EnemyCreator, 45 on level 1. If the 45th death comes
// before the path ends, nothing starts here and StickmanEndPath finds the zero instead.
void GameController::EnemyDead() {
  --totalEnemyNumber;
  // Zero or below: a report too many must neither skip the finale nor start it twice.
  if (totalEnemyNumber <= 0 && endPath) LevelClear();
}

void GameController::LevelClear() {
  // The count can stay at or below zero over several calls, for example 0 and then -1, and each
  // call would otherwise start another StickmanFinishRun.
  if (levelCleared_) return;
  levelCleared_ = true;
  StartRoutine(StickmanFinishRun());
}

void GameController::StickmanEndPath() {
  // Set before the count is tested below, so a last death reported from now on starts the finale
  // through EnemyDead.
  endPath = true;
  if (tf::Slider* bar = _sliderLevel.Get()) {
    if (auto* group = bar->Owner().GetComponent<tf::CanvasGroup>()) {
      // Fades the bar out from its current alpha over 0.5 s. The callback holds a Ref and resolves
      // it on each step, because the group may be gone before the fade ends.
      tf::Tweens(GetWorld()).Float(group, group->Alpha(), 0.0f, 0.5f, [g = tf::Ref<tf::CanvasGroup>(group)](float a) {
        if (tf::CanvasGroup* cg = g.Get()) cg->SetAlpha(a);
      });
    }
  }
  if (tf::SceneObject* group = curStickmanGroup.Get()) {
    // Goes over all children, inactive ones too, unlike the finale, which skips members that are
    // not active.
    for (std::size_t i = 0; i < group->ChildCount(); ++i)
      if (auto* animator = group->Child(i)->GetComponent<tf::Animator>()) animator->SetTrigger("finishPath");
  }
  // The handle is kept because JumpToHelicopter must stop this swing before it moves the same
  // camera offsets toward another view. It is stored before LevelClear can start the finale.
  endPathCameraMove_ = StartRoutine(EndPathCameraMove());
  if (totalEnemyNumber <= 0) LevelClear();
}

void GameController::GameWin() {
  // MoveHelicopter calls this on arrival. A second pass would raise the saved level and the win
  // count again, and a win after a loss must not count.
  if (levelEnded_) return;
  levelEnded_ = true;
  tf::Log(AdsManager::Describe());
  AdsManager::NoteLevelEnd(curLevel);
  // Disabled on every win, whereas GameOver disables it only when no rewarded ad is ready.
  if (tf::Button* b = doubleCollectCoinBtn.Get()) b->SetInteractable(false);
  tf::ProgressStore& store = Progress(*this);
  // Saturating, so a counter at the top of its range stays there instead of wrapping to a negative
  // number.
  store.Write(keys::kWinnerMission, tf::SaturatingAdd(store.Read(keys::kWinnerMission), 1));
  SetGunRewardPanel(false);
  PlayClip(_gameWinClip);
  // Only the stored level moves on. curLevel keeps the level just played until the scene is loaded
  // again.
  store.Write(keys::kLevel, tf::SaturatingAdd(store.Read(keys::kLevel), 1));
  _inGamePanel->SetActive(false);
  _gameWinPanel->SetActive(true);
  // Also stops the spawner from placing further clones, as CreateEnemy tests this flag on each
  // turn.
  isGaming = false;
  SetGunGaming(false);
  if (tf::RunReport* r = GetWorld().GetServices().report) r->outcome = "won";
}

void GameController::GameOver() {
  // Several enemies can reach the squad before the wipe-out stops them: only the first ends the level.
  if (levelEnded_) return;
  // Set before the rest, so a helicopter arrival after this point cannot turn the loss into a win.
  levelEnded_ = true;
  AdsManager::NoteLevelEnd(curLevel);
  if (!RewardedAdReady())
    if (tf::Button* b = doubleCollectCoinBtn.Get()) b->SetInteractable(false);
  PlayClip(_gameLoseClip);
  // A loss pays half, so 100 becomes 50. The halving comes before the label is written, which then
  // shows the reduced amount.
  coinAmountCollect /= 2;
  if (tf::Text* t = defaultCollectTxt.Get()) t->SetNumber(coinAmountCollect);
  if (tf::SceneObject* parts = _allParts.Get()) {
    tf::SceneObject* parent = parts->Parent();
    // The red line is found as a sibling of _allParts by its child index, so reordering the
    // children of that parent changes which image gets the sprite.
    tf::SceneObject* line = parent ? parent->Child(indexes::kRedLine) : nullptr;
    if (auto* img = line ? line->GetComponent<tf::Image>() : nullptr) img->SetSprite(_redLineSprite.Get());
  }
  SetGunRewardPanel(true);
  // Wins and losses share one panel. A loss recolours it and swaps its outcome-specific children
  // before it is shown, so the win layout never appears first.
  tf::SceneObject* panel = _gameWinPanel.Get();
  if (auto* img = panel->GetComponent<tf::Image>()) img->SetColor(tf::Color::FromBytes(200, 70, 70, 130));
  if (tf::SceneObject* c = panel->Child(indexes::kWinPanelWinOnly)) c->SetActive(false);
  if (tf::SceneObject* c = panel->Child(indexes::kWinPanelWinOnlyToo)) c->SetActive(false);
  if (tf::SceneObject* c = panel->Child(indexes::kWinPanelLossOnly)) c->SetActive(true);
  _inGamePanel->SetActive(false);
  panel->SetActive(true);
  isGaming = false;
  SetGunGaming(false);
  if (tf::RunReport* r = GetWorld().GetServices().report) r->outcome = "lost";
}

// ---- scene switches ----------------------------------------------------------------------------

void GameController::PlayClip(const tf::AssetRef<tf::AudioClip>& clip) {
  // The audio source and the clips are optional: if either is missing the sound is skipped and the
  // caller carries on.
  if (tf::AudioSource* src = _audioSource.Get(); src && clip) src->PlayOneShot(clip.Get());
}

void GameController::ClickSoundPlay() { PlayClip(_clickClip); }

tf::Routine GameController::LoadGameScene() {
  // The half second passes before either the interstitial or the reload is tried.
  co_await tf::WaitSeconds(0.5);
  // Between levels an interstitial may stand in front of the reload; its close reloads.
  if (!AdsManager::ShowInterstitialBetweenLevels()) ContinueBtn();
}

// Loading the main scene again runs OnCreate with the stored level: the next one after a win, the
// same one after a loss.
void GameController::ContinueBtn() { GetWorld().RequestSceneLoad(scenes::kMain); }

void GameController::LoadShopScene() {
  ClickSoundPlay();
  GetWorld().RequestSceneLoad(scenes::kShop);
}

// Returns null when path is unset or has no animation beneath it, so callers have to test the
// result; SetCameraRot, for one, counts it as a duration of 0.
tf::PathAnimation* GameController::SquadPath() const {
  tf::SceneObject* p = path.Get();
  return p ? p->GetComponentInChildren<tf::PathAnimation>(true) : nullptr;
}

}  // namespace twofold
