// The finale: the guns stop, the squad turns to the jump point beside the road, runs sideways to it,
// jumps and flies into the helicopter, while the camera swings out behind and to the right of it.
#include <algorithm>

#include "game/flow/game_controller.h"
#include "game/shooting/shooter.h"
#include "game/squad/stickman_controller.h"
#include "game/squad/stickman_shooter.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/world.h"

namespace twofold {
namespace {

// Arrival at the jump point and at the helicopter target; the camera settles closer.
constexpr float kArrival = 0.5f;
constexpr float kCameraSettle = 0.05f;

// Moves `from` straight toward `to` by at most `maxStep`, landing on `to` when it is nearer.
tf::Vec3 MoveTowards(const tf::Vec3& from, const tf::Vec3& to, float maxStep) {
  const tf::Vec3 d = to - from;
  const float length = glm::length(d);
  if (length <= maxStep || length <= 0) return to;
  return from + d * (maxStep / length);
}

// Calls `f` on the StickmanController of every active member, in child order.
template <typename F>
void ForEachActiveMember(tf::SceneObject& group, F&& f) {
  for (std::size_t i = 0; i < group.ChildCount(); ++i) {
    tf::SceneObject* child = group.Child(i);
    if (!child->ActiveSelf()) continue;  // merged away: left alone
    f(*child);
  }
}

}  // namespace

tf::Routine GameController::StickmanFinishRun() {
  // Nothing is left to shoot: the gun and the crosshair leave the picture as the finale begins.
  if (Shooter* w = weapon.Get()) w->Holster();
  if (tf::SceneObject* c = crossHair.Get()) c->SetActive(false);
  co_await tf::WaitSeconds(1);
  if (tf::SceneObject* group = curStickmanGroup.Get()) {
    ForEachActiveMember(*group, [](tf::SceneObject& member) {
      // The gun's routine ends at its next wake-up without another shot.
      if (auto* gun = member.GetComponentInChildren<StickmanShooter>()) gun->isShoot = false;
      if (auto* unit = member.GetComponent<StickmanController>()) unit->RunHelicopter();
    });
  }
  StartRoutine(MoveHelicopter());
  StartRoutine(JumpToHelicopter());
}

tf::Routine GameController::MoveHelicopter() {
  co_await tf::WaitSeconds(0.2);
  tf::SceneObject* group = curStickmanGroup.Get();
  tf::SceneObject* jump = _jumpBorderArea.Get();
  tf::SceneObject* heli = _helicopterTarget.Get();
  if (!group || !jump || !heli) co_return;  // the content checker requires all three
  // The view now turns with the squad: behind it and to its right as it faces the jump point.
  if (tf::VirtualCamera* cam = _cinemaCamera.Get()) cam->bindingMode = tf::FollowBinding::TargetHeading;
  _stickman = group;
  tf::Transform& tr = group->transform;
  tr.LookAt(jump->transform.Position());
  // The sideways run: only the squad's world x changes, so arrival is measured against the point
  // on its own line; a jump point off that line would otherwise never be reached.
  while (true) {
    group = curStickmanGroup.Get();
    jump = _jumpBorderArea.Get();
    if (!group || !jump) co_return;
    const tf::Vec3 at = group->transform.Position();
    const tf::Vec3 target(jump->transform.Position().x, at.y, at.z);
    const float step = GetWorld().GetTime().deltaTime * _moveHelicopterSpeed;
    group->transform.SetPosition(MoveTowards(at, target, step));
    if (glm::distance(group->transform.Position(), target) < kArrival) break;
    co_await tf::WaitFrame();
  }
  canEnemyRun = false;
  ForEachActiveMember(*group, [](tf::SceneObject& member) {
    if (auto* unit = member.GetComponent<StickmanController>()) unit->JumpingHelicopter();
  });
  // The flight, from the same frame on.
  while (true) {
    group = curStickmanGroup.Get();
    heli = _helicopterTarget.Get();
    if (!group || !heli) co_return;
    const tf::Vec3 target = heli->transform.Position();
    const float step = GetWorld().GetTime().deltaTime * _jumpHelicopterSpeed;
    group->transform.SetPosition(MoveTowards(group->transform.Position(), target, step));
    if (glm::distance(group->transform.Position(), target) < kArrival) {
      GameWin();
      co_return;
    }
    co_await tf::WaitFrame();
  }
}

tf::Routine GameController::JumpToHelicopter() {
  co_await tf::WaitSeconds(0.2);
  // The path-end swing steps the same offsets toward its own view: left running, the two would
  // settle half way and neither view would be reached.
  StopRoutine(endPathCameraMove_);
  while (true) {
    tf::VirtualCamera* cam = _cinemaCamera.Get();
    if (!cam) co_return;
    const tf::Vec3 f = cam->followOffset;
    const tf::Vec3 a = cam->aimOffset;
    const float t = std::clamp(GetWorld().GetTime().deltaTime * _cameraTransitionSpeed, 0.0f, 1.0f);
    cam->aimOffset = a + (kFinaleAim - a) * t;
    cam->followOffset = f + (kFinaleFollow - f) * t;
    // Settled when both were close at the start of this frame, before the blend.
    if (glm::distance(f, kFinaleFollow) <= kCameraSettle && glm::distance(a, kFinaleAim) <= kCameraSettle) co_return;
    co_await tf::WaitFrame();
  }
}

}  // namespace twofold
