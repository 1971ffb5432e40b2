// The camera system: driver and rig lists and the per-frame placement.
#include "platform/camera/camera_system.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/camera/camera.h"
#include "platform/camera/camera_driver.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/log.h"

namespace tf {
namespace {
template <class T>
void AddOnce(std::vector<T*>& v, T* x) {
  if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}
template <class T>
void RemoveKeepingOrder(std::vector<T*>& v, T* x) {
  // std::remove shifts the kept entries forward in order, and ActiveVirtualCamera depends on that
  // order to settle ties.
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}
}  // namespace

void CameraSystem::AddDriver(CameraDriver& d) { AddOnce(drivers_, &d); }
void CameraSystem::RemoveDriver(CameraDriver& d) { RemoveKeepingOrder(drivers_, &d); }
void CameraSystem::AddVirtualCamera(VirtualCamera& v) { AddOnce(rigs_, &v); }
void CameraSystem::RemoveVirtualCamera(VirtualCamera& v) { RemoveKeepingOrder(rigs_, &v); }
void CameraSystem::AddCamera(Camera& c) { AddOnce(cameras_, &c); }
void CameraSystem::RemoveCamera(Camera& c) { RemoveKeepingOrder(cameras_, &c); }

Camera* CameraSystem::Main() const {
  for (Camera* c : cameras_)
    if (c->isMain) return c;
  return cameras_.empty() ? nullptr : cameras_.front();
}

void CameraSystem::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    LogError("camera", "screen size " + std::to_string(width) + "x" + std::to_string(height) + " is not positive (kept " +
                           std::to_string(screenWidth_) + "x" + std::to_string(screenHeight_) + ")");
    return;
  }
  screenWidth_ = width;
  screenHeight_ = height;
}

VirtualCamera* CameraSystem::ActiveVirtualCamera() const {
  VirtualCamera* best = nullptr;
  // The >= lets a later entry win a tie: priorities 5, 9, 9 pick the third. Null when no rig is
  // enabled.
  for (VirtualCamera* v : rigs_)
    if (!best || v->priority >= best->priority) best = v;
  return best;
}

void CameraSystem::Run(World& world, Phase) {
  const float dt = world.GetTime().frameDeltaTime;
  // Indexing with size() read again on each pass stays valid if Place makes the list grow; a
  // range-for iterator would not survive a reallocation.
  for (std::size_t i = 0; i < drivers_.size(); ++i) drivers_[i]->Place(dt);
}

CameraSystem& InstallCameras(World& world) {
  if (auto* s = world.GetModule<CameraSystem>()) return *s;
  auto& s = world.Adopt(std::make_unique<CameraSystem>());
  world.AddSystem(Phase::CameraPlacement, &s);
  // Until this is set the lookup above finds nothing, and a second call would add another system
  // to the phase.
  world.SetModule<CameraSystem>(&s);
  return s;
}

void RegisterCameraTypes() {
  TypeRegistry::Add(TypeOf<Camera>());
  TypeRegistry::Add(TypeOf<VirtualCamera>());
  TypeRegistry::Add(TypeOf<CameraDriver>());
}

}  // namespace tf
