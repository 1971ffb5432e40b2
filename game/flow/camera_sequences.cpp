// The camera routines of a level play and the progress bar: the aim point rising during the run,
// the hand-over to the virtual camera, and the swing at the end of the path.
#include "game/flow/game_controller.h"

#include <algorithm>

#include "game/enemies/enemy_creator.h"
#include "platform/anim/animator.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_driver.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/tween/path_animation.h"
#include "platform/tween/tween_module.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/slider.h"

namespace twofold {
namespace {

// value + (target - value) * k, with k clamped to 0..1.
tf::Vec3 StepToward(const tf::Vec3& value, const tf::Vec3& target, float k) {
  return value + (target - value) * std::clamp(k, 0.0f, 1.0f);
}

constexpr tf::Vec3 kRunAimLow{0, -0.2f, 0};
constexpr tf::Vec3 kRunAimHigh{0, 0.4f, 0};
constexpr tf::Vec3 kEndAim{0, 1.9f, 0};
constexpr tf::Vec3 kEndFollow{0, 5, -5};

}  // namespace

tf::Routine GameController::SetCameraRot() {
  co_await tf::WaitSeconds(1);
  // First phase: an exponential approach, one step every second frame.
  while (true) {
    tf::VirtualCamera* cam = _cinemaCamera.Get();
    if (!cam) co_return;
    const tf::Vec3 o = cam->aimOffset;
    cam->aimOffset = StepToward(o, kRunAimLow, GetWorld().GetTime().deltaTime);
    if (glm::distance(o, kRunAimLow) <= 0.05f) break;
    co_await tf::WaitFrame();
    co_await tf::WaitFrame();
  }
  tf::Log("burasi bittii.");
  // Second phase: a linear sweep that reaches the high aim point D seconds later.
  tf::VirtualCamera* cam = _cinemaCamera.Get();
  if (!cam) co_return;
  const tf::Vec3 start = cam->aimOffset;
  tf::PathAnimation* p = SquadPath();
  const float duration = (p ? p->Duration() : 0) - 10;
  float t = 0;
  while (true) {
    cam = _cinemaCamera.Get();
    if (!cam) co_return;
    t += GetWorld().GetTime().deltaTime / duration;
    cam->aimOffset = start + (kRunAimHigh - start) * std::clamp(t, 0.0f, 1.0f);
    if (glm::distance(cam->aimOffset, kRunAimHigh) <= 0.01f) co_return;
    co_await tf::WaitFrame();
  }
}

tf::Routine GameController::SliderLevel() {
  int i = 0;
  while (true) {
    tf::Slider* bar = _sliderLevel.Get();
    if (!bar || !(static_cast<float>(i) < 2 * bar->maxValue)) co_return;
    bar->SetValue(static_cast<float>(i + 1));
    co_await tf::WaitSeconds(0.5);
    ++i;
  }
}

void GameController::EnableCameraBrain(float /*duration*/) {
  if (tf::Camera* main = tf::Camera::Main(GetWorld())) {
    if (auto* driver = main->Owner().GetComponent<tf::CameraDriver>()) driver->SetEnabled(true);
  }
  if (!_enemyCreator) {
    if (tf::SceneObject* spawner = GetWorld().FindWithTag("enemyCreator"))
      _enemyCreator = spawner->GetComponent<EnemyCreator>();
  }
  tf::PathAnimation* p = SquadPath();
  if (EnemyCreator* creator = _enemyCreator.Get(); creator && p) creator->StartClass(p->Length(), p->Duration());
  tf::Tweens(GetWorld()).Play("stickmanPath");
  if (tf::SceneObject* leader = _stickman.Get()) {
    if (auto* animator = leader->GetComponent<tf::Animator>()) animator->SetTrigger("running");
  }
}

tf::Routine GameController::EndPathCameraMove() {
  while (true) {
    tf::VirtualCamera* cam = _cinemaCamera.Get();
    if (!cam) co_return;
    const float k = GetWorld().GetTime().deltaTime * _cameraTransitionSpeed;
    const tf::Vec3 a = cam->aimOffset;
    cam->aimOffset = StepToward(a, kEndAim, k);
    const tf::Vec3 f = cam->followOffset;
    cam->followOffset = StepToward(f, kEndFollow, k);
    if (glm::distance(f, kEndFollow) <= 0.05f && glm::distance(a, kEndAim) <= 0.05f) co_return;
    co_await tf::WaitFrame();
  }
}

}  // namespace twofold
