// Rules on the opening camera tweens and on the camera driver that waits for the run to start.
#include <algorithm>

#include "platform/camera/camera.h"
#include "platform/camera/camera_driver.h"
#include "platform/tween/tween_component.h"
#include "tools/content_check/rules.h"

namespace twofold::check {

namespace {
constexpr const char* kOpeningIds[] = {"cameraMove", "cameraRotate"};
constexpr const char* kStartMethod = "EnableCameraBrain";

bool Answers(const tf::TweenComponent& t, std::string_view id) { return t.id == id || t.secondId == id; }
}  // namespace

void CheckCameraTweens(RuleContext& c) {
  std::vector<const tf::TweenComponent*> opening;
  for (const char* id : kOpeningIds) {
    bool found = false;
    for (const tf::TweenComponent* t : c.Components<tf::TweenComponent>()) {
      if (!Answers(*t, id)) continue;
      found = true;
      // StartGame plays them by id; on their own they would run before the player starts.
      if (t->autoplay) c.Fail(&t->Owner(), std::string("the tween \"") + id + "\" has autoplay on");
      if (std::find(opening.begin(), opening.end(), t) == opening.end()) opening.push_back(t);
    }
    if (!found) c.Fail(nullptr, std::string("no TweenComponent with id \"") + id + "\"");
  }
  if (opening.empty()) return;
  // The run starts once, after the opening.
  int calls = 0;
  for (const tf::TweenComponent* t : opening)
    for (const tf::SceneEvent& e : t->onComplete)
      if (e.method && e.method->name == kStartMethod) ++calls;
  if (calls != 1)
    c.Fail(nullptr, std::to_string(calls) + " onComplete events of the opening tweens invoke " + kStartMethod +
                        "; exactly one is needed");
}

void CheckCameraDriver(RuleContext& c) {
  // The camera the game draws with: the enabled one marked main, else the first enabled one.
  const tf::Camera* main = nullptr;
  for (const tf::Camera* cam : c.Components<tf::Camera>()) {
    if (!cam->Enabled()) continue;
    if (!main || (cam->isMain && !main->isMain)) main = cam;
  }
  if (!main) {
    c.Fail(nullptr, "no enabled Camera in the scene");
    return;
  }
  const tf::CameraDriver* driver = main->Owner().GetComponent<tf::CameraDriver>();
  if (!driver)
    c.Fail(&main->Owner(), "the main camera carries no CameraDriver");
  else if (driver->Enabled())
    c.Fail(&main->Owner(), "the main camera's CameraDriver is enabled; EnableCameraBrain enables it when the run starts");
}

}  // namespace twofold::check
