// The controller's gun and aiming: creating the equipped gun, touch-drag and pointer aiming, the
// aiming ray and the crosshair flash.
#include <algorithm>

#include "game/flow/game_controller.h"
#include "game/flow/progress_keys.h"
#include "game/shooting/shooter.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/store/progress_store.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace twofold {
namespace {

constexpr float kScreenMargin = 10;
constexpr float kAimRayLength = 500;

tf::Vec2 ScreenPositionOf(const tf::SceneObject& o) {
  if (const auto* rect = o.GetComponent<tf::RectTransform>()) return rect->ScreenPosition();
  return tf::Vec2(o.transform.Position());
}

void SetScreenPositionOf(tf::SceneObject& o, const tf::Vec2& p) {
  if (auto* rect = o.GetComponent<tf::RectTransform>())
    rect->SetScreenPosition(p);
  else
    o.transform.SetPosition(tf::Vec3(p, o.transform.Position().z));
}

}  // namespace

void GameController::CreateGun() {
  int i = Progress(*this).Read(keys::kUsingGun);
  if (guns.empty()) {
    tf::LogError("game", "GameController: no guns in the scene");
    return;
  }
  if (i < 0 || static_cast<std::size_t>(i) >= guns.size()) {
    // A stored index the list does not hold would leave the player without a gun: use the first.
    tf::LogError("game", "GameController: stored gun " + std::to_string(i) + " is not in the list; using gun 0");
    i = 0;
  }
  CurrentGun = guns[static_cast<std::size_t>(i)];
  tf::SceneObject* tmpl = CurrentGun.Template.Get();
  tf::SceneObject* parent = _player.Get();
  if (!tmpl || !parent) return;
  tf::SceneObject* gun = GetWorld().Clone(*tmpl, parent);
  if (auto* shooter = gun->GetComponentInChildren<Shooter>(true)) {
    shooter->projectile = CurrentGun.Bullet;
    shooter->_audioSource = _audioSrc;
    weapon = shooter;
  }
}

void GameController::SetGunGaming(bool on) {
  if (Shooter* w = weapon.Get()) w->isGaming = on;
  // Off only at the level's end: the end screen covers the road, so the gun and the world's
  // labels go rather than show through it.
  if (!on) {
    if (Shooter* w = weapon.Get()) w->Holster();
    if (auto* ui = GetWorld().GetModule<tf::UiSystem>()) ui->WorldTexts().SetShown(false);
  }
}

bool GameController::AimThrough(const tf::Vec2& screenPoint) {
  const tf::Camera* cam = tf::Camera::Main(GetWorld());
  const auto* physics = GetWorld().GetModule<tf::PhysicsWorld>();
  if (!cam || !physics) return false;
  const tf::Ray ray = cam->ScreenPointToRay(screenPoint);
  if (!physics->Raycast(ray.origin, ray.direction, kAimRayLength, layerMask, hitInfo)) return false;
  if (Shooter* w = weapon.Get()) w->SetNewPos(hitInfo.point);
  return true;
}

void GameController::FirstCrossHair() {
  tf::SceneObject* c = crossHair.Get();
  const tf::Input* input = GetWorld().GetServices().input;
  if (!c) return;
  tf::Vec2 at = ScreenPositionOf(*c);
  // A crosshair placed over the sky would leave the gun aimed at nothing: it comes down its column
  // to the first point whose ray meets the road (or what stands on it), and starts there.
  const tf::Vec2 screen = input ? input->ScreenSize() : tf::Camera::ScreenSize(GetWorld());
  const float step = std::max(1.0f, screen.y / 128);
  bool hit = AimThrough(at);
  while (!hit && at.y - step >= kScreenMargin) {
    at.y -= step;
    hit = AimThrough(at);
  }
  if (hit) SetScreenPositionOf(*c, at);
}

bool GameController::CheckCrossHairInScreen(const tf::Vec3& _pos) const {
  const tf::Input* input = GetWorld().GetServices().input;
  const tf::Vec2 screen = input ? input->ScreenSize() : tf::Camera::ScreenSize(GetWorld());
  return !(_pos.x < kScreenMargin || _pos.y < kScreenMargin || _pos.x > screen.x - kScreenMargin ||
           _pos.y > screen.y - kScreenMargin);
}

void GameController::TouchControl() {
  const tf::Input* input = GetWorld().GetServices().input;
  tf::SceneObject* cross = crossHair.Get();
  if (!input || !cross) return;
  // Until the first drag the gun keeps aiming through the crosshair while the camera moves, so the
  // first shots go where it points; a gun aimed by anything else since keeps that aim.
  if (!crossHairDragged_) {
    const Shooter* w = weapon.Get();
    if (w && w->targetPos != hitInfo.point) crossHairDragged_ = true;
    else AimThrough(ScreenPositionOf(*cross));
  }
  for (int i = 0; i < input->TouchCount(); ++i) {
    const tf::Touch& touch = input->GetTouch(i);
    if (touch.phase != tf::TouchPhase::Moved) continue;
    const tf::Vec2 at = ScreenPositionOf(*cross);
    const tf::Vec3 candidate(at.x + touch.deltaPosition.x * speedTouchMove, at.y + touch.deltaPosition.y * speedTouchMove,
                             cross->transform.Position().z);
    // A move that would leave the margin is rejected whole, not clamped.
    if (!CheckCrossHairInScreen(candidate)) continue;
    SetScreenPositionOf(*cross, tf::Vec2(candidate));
    crossHairDragged_ = true;
    AimThrough(tf::Vec2(candidate));
  }
}

void GameController::PointerControl() {
  const tf::Input* input = GetWorld().GetServices().input;
  tf::SceneObject* cross = crossHair.Get();
  if (!input || !cross) return;
  SetScreenPositionOf(*cross, input->PointerPosition());
  AimThrough(input->PointerPosition());
}

void GameController::AnimateCrosshair() { StartRoutine(ChangeColorCrosshair()); }

tf::Routine GameController::ChangeColorCrosshair() {
  if (tf::Image* img = crosshairImage.Get()) img->SetColor(tf::Color{0, 0, 0, 1});
  co_await tf::WaitSeconds(0.1);
  if (tf::Image* img = crosshairImage.Get()) img->SetColor(tf::Color{1, 1, 1, 1});
}

}  // namespace twofold
