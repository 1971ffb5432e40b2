// A rigid follow: keeps its object at a fixed offset from a target, optionally facing it.
#pragma once
#include "platform/core/component.h"

namespace twofold {

class CameraFollow : public tf::Component {
  TF_COMPONENT(CameraFollow, tf::Component)
 public:
  tf::Ref<tf::SceneObject> _target;
  tf::Vec3 _offset{0};
  tf::Vec3 desiredPos{0};
  bool lookAt = false;

  static void Declare(tf::TypeBuilder<CameraFollow>& t) {
    t.Field("_target", &CameraFollow::_target).Required();
    t.Field("_offset", &CameraFollow::_offset);
    t.Field("desiredPos", &CameraFollow::desiredPos);
    t.Field("lookAt", &CameraFollow::lookAt);
  }
  void OnLateFrame() override {
    tf::SceneObject* target = _target.Get();
    if (!target) return;
    desiredPos = target->transform.Position() + _offset;
    GetTransform().SetPosition(desiredPos);
    if (lookAt) GetTransform().LookAt(target->transform.Position());
  }
};

}  // namespace twofold
