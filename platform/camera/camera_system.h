// Runs the camera drivers in the camera placement phase and keeps the world's screen size, enabled
// cameras and enabled virtual cameras.
#pragma once
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace tf {

class Camera;
class CameraDriver;
class VirtualCamera;

class CameraSystem : public WorldSystem {
 public:
  static constexpr int kDefaultScreenWidth = 1080, kDefaultScreenHeight = 1920;

  void Run(World& world, Phase phase) override;
  // Drivers and rigs join when enabled and leave when disabled, by themselves; a scene unload disables
  // everything it removes, and what is kept across scenes stays.
  void AddDriver(CameraDriver& d);
  void RemoveDriver(CameraDriver& d);
  void AddVirtualCamera(VirtualCamera& v);
  void RemoveVirtualCamera(VirtualCamera& v);
  void AddCamera(Camera& c);
  void RemoveCamera(Camera& c);

  // The enabled camera marked isMain, else the first enabled camera; null when there is none.
  Camera* Main() const;

  // The screen this world's cameras draw to, in pixels (the engine sets it from the window or
  // --screen). A size that is not positive is reported and the old one kept.
  void SetScreenSize(int width, int height);
  Vec2 ScreenSize() const { return {static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)}; }

  // The enabled rig with the highest priority; of equal priorities, the one enabled last.
  VirtualCamera* ActiveVirtualCamera() const;

 private:
  std::vector<CameraDriver*> drivers_;
  std::vector<VirtualCamera*> rigs_;  // in the order they were enabled
  std::vector<Camera*> cameras_;      // in the order they were enabled
  int screenWidth_ = kDefaultScreenWidth, screenHeight_ = kDefaultScreenHeight;
};

// Creates the world's camera system on first call (the world owns it) and returns it after.
// Drivers and rigs call it when enabled; installing at start-up keeps that out of the frame.
CameraSystem& InstallCameras(World& world);

// Adds Camera, VirtualCamera and CameraDriver to the type registry, for content files.
void RegisterCameraTypes();

}  // namespace tf
