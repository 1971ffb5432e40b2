// The main scene's controller: one level play from scene load to the end screen.
//
// Sections: fields (scene references, tuning, state flags) · steps · level flow · camera
// sequences (camera_sequences.cpp) · the gun and aiming (game_controller_aiming.cpp) · the finale
// (finale.cpp) · end-of-level rewards, upgrades, missions (game/economy/) · scene switches
#pragma once
#include <string>
#include <vector>

#include "game/shooting/gun.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/field_io.h"
#include "platform/physics/physics_world.h"
#include "platform/tween/tween_handle.h"
#include "platform/ui/sprite.h"

namespace tf {
class AudioSource;
class Button;
class Image;
class Slider;
class Text;
class VirtualCamera;
class PathAnimation;
}  // namespace tf

namespace twofold {

class EnemyCreator;
class Shooter;

class GameController : public tf::Component {
  TF_COMPONENT(GameController, tf::Component)
 public:
  // The controller of the loaded main scene (set at creation, cleared with it).
  static GameController* instance;

  // ---- scene references and tuning ----
  tf::Ref<tf::SceneObject> _player;  // the equipped gun is created under it
  tf::Ref<tf::AudioSource> _audioSrc;
  std::vector<Gun> guns;  // in shop order, indexed by key "usingGun"
  Gun CurrentGun;
  tf::Ref<tf::SceneObject> _environment;  // five environments, one switched on
  tf::Ref<tf::SceneObject> _missionIconClick, _missionPanel, _killer, _shooter, _winner;
  int killerMissionCounter = 0, shooterMissionCounter = 0;
  tf::Ref<tf::SceneObject> _levels;     // stages as children 1 to 4
  tf::Ref<tf::SceneObject> _obstacles;  // parent of the obstacle layouts
  tf::Ref<tf::SceneObject> crossHair;   // the crosshair that aiming moves
  float speedTouchMove = 1;
  bool isTouchMove = true;
  tf::Ref<Shooter> weapon;  // the Shooter of the created gun
  tf::RaycastHit hitInfo;   // the last aiming ray's hit
  tf::LayerMask layerMask;
  tf::Ref<tf::AudioSource> _audioSource;
  tf::AssetRef<tf::AudioClip> _clickClip, _upgradeClickClip, _cashRegisterClip, _gameLoseClip, _gameWinClip;
  // The spawner; when the scene leaves it unset, the active stage's spawner (tagged "enemyCreator").
  tf::Ref<EnemyCreator> _enemyCreator;
  tf::Ref<tf::SceneObject> _beforeStartPanel, _inGamePanel, _gameWinPanel;
  tf::Ref<tf::Slider> _sliderLevel;
  tf::Ref<tf::SceneObject> _crosshair;  // the crosshair graphic
  tf::Ref<tf::Button> fireRateBtn, damageBtn;
  tf::Ref<tf::Text> fireRateLvlTxt, damageLvlTxt, fireRateGoldAmount, damageGoldAmount;
  tf::Ref<tf::SceneObject> fireRateMaxGo, damageMaxGo;
  tf::AssetRef<tf::Sprite> _notCompletedLevelSprite, _failLevelSprite, _redLineSprite;
  tf::Ref<tf::SceneObject> _allParts, _allRewardGun, _gotoShopBtn;
  tf::Ref<tf::SceneObject> _stickman;        // the leader; the finale points it at the group
  tf::Ref<tf::SceneObject> _stickmanLevels;  // squad groups as children 0 to 3
  tf::Ref<tf::SceneObject> curStickmanGroup;
  tf::Ref<tf::SceneObject> _jumpBorderArea, _helicopterTarget;
  tf::Ref<tf::VirtualCamera> _cinemaCamera;
  float _cameraTransitionSpeed = 1, _moveHelicopterSpeed = 5, _jumpHelicopterSpeed = 10;
  std::vector<tf::Ref<tf::Text>> _totalCoinAmount, _levelTxt;
  tf::Ref<tf::SceneObject> _coinAnimationAll;
  tf::Ref<tf::Button> doubleCollectCoinBtn;
  tf::Ref<tf::Text> doubleCollectTxt;
  tf::Ref<tf::Button> coinDefaultBtn;
  tf::Ref<tf::Text> defaultCollectTxt, _labelCollectCoinTxt;
  tf::Ref<tf::SceneObject> arrow;
  int rouletteMultiplier = 0;
  bool isClick = false;
  int coinAmountCollect = 0;

  // ---- state flags ----
  bool isGaming = false;
  bool canEnemyRun = true;
  bool isStickmanExplode = false;
  bool endPath = false;
  int curLevel = 0;
  tf::Ref<tf::SceneObject> path;  // carries the squad's path animation: the squad group
  int vibrationState = 0;
  int totalEnemyNumber = 0;
  tf::Ref<tf::Image> crosshairImage;

  static void Declare(tf::TypeBuilder<GameController>& t);

  // ---- steps ----
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;

  // ---- level flow ----
  void SetLevels();
  void StartGame();
  // The leader starts aiming and firing; called once by the spawner when its release begins.
  void StartStickmanGetTarget();
  void EnemyDead();
  void StickmanEndPath();
  void GameWin();
  void GameOver();
  // True once GameWin or GameOver has ended this level play; later calls of either do nothing.
  bool LevelEnded() const { return levelEnded_; }
  // True once the squad has reached the path end with every enemy dead; it becomes true only once.
  bool LevelCleared() const { return levelCleared_; }

  // ---- camera sequences and the progress bar ----
  tf::Routine SetCameraRot();
  tf::Routine SliderLevel();
  void EnableCameraBrain(float duration);
  tf::Routine EndPathCameraMove();

  // ---- the finale (finale.cpp) ----
  // Guns stop, the squad runs sideways to the jump point, jumps and flies into the helicopter.
  tf::Routine StickmanFinishRun();
  tf::Routine MoveHelicopter();
  tf::Routine JumpToHelicopter();
  // The finale camera view, in the squad group's heading.
  static constexpr tf::Vec3 kFinaleFollow{7, 5, -7};
  static constexpr tf::Vec3 kFinaleAim{0, -1.6f, 0};

  // ---- the gun and aiming ----
  void CreateGun();
  void FirstCrossHair();
  void TouchControl();
  // Aiming by the pointer's position, when touch dragging is off.
  void PointerControl();
  // False when the point is less than 10 pixels inside any screen edge (the edges are inside).
  bool CheckCrossHairInScreen(const tf::Vec3& _pos) const;
  void AnimateCrosshair();
  tf::Routine ChangeColorCrosshair();

  // ---- end-of-level rewards (game/economy/end_rewards.cpp) ----
  void SetTotalCoin();
  void SetLevelTxt();
  void GameWinRoulette();
  // The roulette's multiplier for the arrow's local x: open zones, anything else 2.
  static int RouletteMultiplierAt(float x);
  void SetGunRewardPanel(bool isFail);
  void RunArrow();
  void OpenDoubleCollectBtn();
  void OpenDefaultCollecBtn();
  void CoinDefaultBtnClick();
  void CoinDoubleBtnClick();
  // The rewarded ad's earned reward: pays the multiplied amount the roulette froze.
  void GetDoubleCoinReward();
  tf::Routine CoinAnimation(int collectCoin);
  void CashRegisterPlay();
  // Whether a rewarded ad is loaded and could be shown now.
  bool RewardedAdReady() const;
  // The multiplied amount the double collect pays: the number the roulette shows, frozen by a collect.
  int DoubleCollectAmount() const { return doubleCollectAmount_; }
  // True once a collect has started its coin flight on this end screen.
  bool CollectStarted() const { return collectStarted_; }

  // ---- upgrades (game/economy/upgrade_panel.cpp) ----
  static constexpr int kMaxFireRateLevel = 21;
  void SetUpgradePanel();
  void FireRateBuy();
  void FirePowerBuy();
  tf::Routine UpgradeAnimation(tf::Ref<tf::SceneObject> _target);

  // ---- missions (game/economy/missions.cpp) ----
  void SetMissionPanel();
  void GetRewardFromMission(std::string mode);
  void OpenMissionPanel();
  void CloseMissionPanel();

  // ---- scene switches ----
  void ClickSoundPlay();
  tf::Routine LoadGameScene();
  void ContinueBtn();
  void LoadShopScene();

  // The squad's path animation, on `path` or below it.
  tf::PathAnimation* SquadPath() const;

 private:
  void PlayClip(const tf::AssetRef<tf::AudioClip>& clip);
  // The aiming ray from the main camera through a screen pixel; a hit turns the gun toward it.
  bool AimThrough(const tf::Vec2& screenPoint);
  bool crossHairDragged_ = false;  // the crosshair (or anything else) has aimed the gun this level
  void SetGunGaming(bool on);
  // The path end with no enemy left: the finale begins here, once whatever the death reports do.
  void LevelClear();
  bool levelCleared_ = false;
  // The path-end camera swing, which the finale's camera move replaces when it begins.
  tf::RoutineHandle endPathCameraMove_;
  // Shows the rewarded ad that pays the double collect.
  void ShowRewardedForDoubleCoins();
  // The first collect of an end screen wins; false when one has started already.
  bool BeginCollect();
  // Both upgrade buys: the purchase when affordable, then the refresh of the gun and the blocks.
  void BuyUpgrade(const char* key, int pricePerLevel, tf::Button* button, bool atMaximum);
  // Every active health block under `_obstacles` re-reads the damage level.
  void RefreshObstacleHealth();
  // Shows a coin total on every coin text.
  void ShowCoins(int amount);
  bool levelEnded_ = false;
  bool collectStarted_ = false;
  bool doubleCollectOpened_ = false;  // the end screen has offered the multiplied collect
  int doubleCollectAmount_ = 0;
  int shownCoins_ = 0;  // what the coin texts show while the counter rolls toward the stored total
  bool coinsShown_ = false;
  tf::TweenHandle coinRoll_;
};

}  // namespace twofold
