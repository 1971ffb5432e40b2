// Virtual camera placement: follow offset under its binding mode, aim at the look-at target.
#include "platform/camera/virtual_camera.h"

#include <cmath>

#include "platform/camera/camera_system.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace tf {
namespace {

// Share of the remaining gap closed in `dt` with time constant `damping` (frame-rate independent).
float Blend(float damping, float dt) { return damping > 0 ? 1 - std::exp(-dt / damping) : 1; }

// The target's yaw about world up, read from where its forward points on the ground plane. When
// it looks straight up or down the forward has no heading; its up vector then points the way it
// would walk.
float Yaw(const Transform& t) {
  Vec3 h = t.Forward();
  if (h.x * h.x + h.z * h.z < 1e-8f) h = h.y < 0 ? t.Up() : -t.Up();
  return std::atan2(h.x, h.z);
}

}  // namespace

void VirtualCamera::Declare(TypeBuilder<VirtualCamera>& t) {
  t.Field("follow", &VirtualCamera::follow);
  t.Field("lookAt", &VirtualCamera::lookAt);
  t.Field("followOffset", &VirtualCamera::followOffset);
  t.Field("bindingMode", &VirtualCamera::bindingMode);
  t.Field("aimOffset", &VirtualCamera::aimOffset);
  t.Field("followDamping", &VirtualCamera::followDamping);
  t.Field("aimDamping", &VirtualCamera::aimDamping);
  t.Field("priority", &VirtualCamera::priority);
}

void VirtualCamera::OnEnable() { InstallCameras(GetWorld()).AddVirtualCamera(*this); }

void VirtualCamera::OnDisable() {
  if (auto* s = GetWorld().GetModule<CameraSystem>()) s->RemoveVirtualCamera(*this);
}

Vec3 VirtualCamera::AppliedFollowOffset(const SceneObject& target) const {
  if (bindingMode == FollowBinding::WorldSpace) return followOffset;
  return glm::angleAxis(Yaw(target.transform), kUp) * followOffset;
}

CameraPose VirtualCamera::DesiredPose() const {
  const Transform& own = GetTransform();
  return Solve({own.Position(), own.Rotation()}, 0, false);
}

CameraPose VirtualCamera::Solve(const CameraPose& current, float dt, bool damp) const {
  const Transform& own = GetTransform();
  CameraPose pose;
  pose.position = own.Position();
  if (const SceneObject* f = follow.Get()) pose.position = f->transform.Position() + AppliedFollowOffset(*f);
  if (damp) pose.position = glm::mix(current.position, pose.position, Blend(followDamping, dt));

  pose.rotation = own.Rotation();
  if (const SceneObject* l = lookAt.Get()) {
    const Vec3 d = l->transform.Position() + aimOffset - pose.position;
    // Standing on the aimed point leaves no direction to look in: keep the current rotation.
    pose.rotation = glm::dot(d, d) > 1e-12f ? LookRotation(d, kUp) : current.rotation;
  }
  if (damp) pose.rotation = glm::normalize(glm::slerp(current.rotation, pose.rotation, Blend(aimDamping, dt)));
  return pose;
}

}  // namespace tf
