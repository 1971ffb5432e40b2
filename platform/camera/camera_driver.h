// Sits on the main camera and, while enabled, places it from the active virtual camera.
#pragma once
#include "platform/camera/virtual_camera.h"
#include "platform/core/component.h"

namespace tf {

// Placement happens every frame after the after-every-frame steps (the camera placement phase),
// so it sees where everything ended up that frame. The first placement after the driver is enabled
// is a cut; later ones follow the rig's damping.
class CameraDriver : public Component {
  TF_COMPONENT(CameraDriver, Component)
 public:
  static void Declare(TypeBuilder<CameraDriver>&) {}

  // The rig that placed the camera in the latest placement, or null.
  VirtualCamera* ActiveVirtualCamera() const { return active_.Get(); }
  // One placement by `dt` seconds; the camera system calls it.
  void Place(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<VirtualCamera> active_;
  bool placed_ = false;
};

}  // namespace tf
