// Runs the camera drivers in the camera placement phase and keeps the enabled virtual cameras.
#pragma once
#include <vector>

#include "platform/core/world.h"

namespace tf {

class CameraDriver;
class VirtualCamera;

class CameraSystem : public WorldSystem {
 public:
  void Run(World& world, Phase phase) override;
  // Drivers and rigs join when enabled and leave when disabled, by themselves; a scene unload disables
  // everything it removes, and what is kept across scenes stays.
  void AddDriver(CameraDriver& d);
  void RemoveDriver(CameraDriver& d);
  void AddVirtualCamera(VirtualCamera& v);
  void RemoveVirtualCamera(VirtualCamera& v);

  // The enabled rig with the highest priority; of equal priorities, the one enabled last.
  VirtualCamera* ActiveVirtualCamera() const;

 private:
  std::vector<CameraDriver*> drivers_;
  std::vector<VirtualCamera*> rigs_;  // in the order they were enabled
};

// Creates the world's camera system on first call (the world owns it) and returns it after.
// Drivers and rigs call it when enabled; installing at start-up keeps that out of the frame.
CameraSystem& InstallCameras(World& world);

// Adds Camera, VirtualCamera and CameraDriver to the type registry, for content files.
void RegisterCameraTypes();

}  // namespace tf
