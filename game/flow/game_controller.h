// The main scene's controller: one level play from scene load to the end screen.
//
// Sections: fields (scene references, tuning, state flags) · steps · level flow · camera
// sequences (camera_sequences.cpp) · the gun and aiming (game_controller_aiming.cpp) · scene switches
#pragma once
#include <vector>

#include "game/shooting/gun.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/field_io.h"
#include "platform/physics/physics_world.h"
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
  void EnemyDead();
  void StickmanEndPath();
  void GameWin();
  void GameOver();
  // True once GameWin or GameOver has ended this level play; later calls of either do nothing.
  bool LevelEnded() const { return levelEnded_; }

  // ---- camera sequences and the progress bar ----
  tf::Routine SetCameraRot();
  tf::Routine SliderLevel();
  void EnableCameraBrain(float duration);
  tf::Routine EndPathCameraMove();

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
  void AimThrough(const tf::Vec2& screenPoint);
  void SetGunGaming(bool on);
  bool levelEnded_ = false;
};

}  // namespace twofold
