// A follow-and-aim camera rig: where the driven camera should stand and what it should look at.
#pragma once
#include <array>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace tf {

// How the follow offset is applied to the follow target's position.
enum class FollowBinding {
  WorldSpace,     // position = target position + offset
  TargetHeading,  // the offset turns with the target's yaw about world up (never its pitch or roll)
};
template <>
struct EnumNames<FollowBinding> {
  static constexpr std::array names{"worldSpace", "targetHeading"};
};

struct CameraPose {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
};

// The rig does not move its own object: the camera driver asks it for a pose and places the main
// camera there. Without a follow target the rig's own position is used, without a look-at target
// its own rotation. Every field may be changed at any time; the next placement uses it.
class VirtualCamera : public Component {
  TF_COMPONENT(VirtualCamera, Component)
 public:
  Ref<SceneObject> follow;
  Ref<SceneObject> lookAt;
  Vec3 followOffset{0, 0, 0};
  FollowBinding bindingMode = FollowBinding::WorldSpace;
  Vec3 aimOffset{0, 0, 0};  // world-space offset from the look-at target to the aimed point
  // Seconds to close most (63%) of the gap to the wanted position / rotation; 0 is a rigid follow.
  float followDamping = 0;
  float aimDamping = 0;
  int priority = 0;  // the enabled rig with the highest priority drives the camera

  static void Declare(TypeBuilder<VirtualCamera>& t);

  // The undamped pose this rig asks for now.
  CameraPose DesiredPose() const;
  // The pose to place the camera at this frame, damped from `current` by `dt` when `damp` is set.
  CameraPose Solve(const CameraPose& current, float dt, bool damp) const;
  // The follow offset as applied to `target` under the binding mode.
  Vec3 AppliedFollowOffset(const SceneObject& target) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace tf
