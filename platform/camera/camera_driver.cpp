// The camera driver's placement of its object.
#include "platform/camera/camera_driver.h"

#include "platform/camera/camera_system.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace tf {

void CameraDriver::OnEnable() {
  placed_ = false;
  InstallCameras(GetWorld()).AddDriver(*this);
}

void CameraDriver::OnDisable() {
  if (auto* s = GetWorld().GetModule<CameraSystem>()) s->RemoveDriver(*this);
}

void CameraDriver::Place(float dt) {
  CameraSystem* system = GetWorld().GetModule<CameraSystem>();
  VirtualCamera* rig = system ? system->ActiveVirtualCamera() : nullptr;
  active_ = rig;
  // Without a rig the object stays put and placed_ keeps its value, so after an earlier placement
  // the next rig is blended to, not cut to.
  if (!rig) return;
  Transform& t = GetTransform();
  // Damping starts from where the object stands now; while placed_ is false the blend is skipped.
  const CameraPose pose = rig->Solve({t.Position(), t.Rotation()}, dt, placed_);
  t.SetPositionAndRotation(pose.position, pose.rotation);
  placed_ = true;
}

}  // namespace tf
