// Capsule collider: `height` end to end along a local axis, rounded with `radius`.
#pragma once
#include <array>

#include "platform/physics/collider.h"

namespace tf {

template <>
struct EnumNames<CapsuleDirection> {
  static constexpr std::array names{"X", "Y", "Z"};
};

class CapsuleCollider : public Collider {
  TF_COMPONENT(CapsuleCollider, Collider)
 public:
  float radius = 0.5f;
  float height = 2;
  CapsuleDirection direction = CapsuleDirection::Y;

  CapsuleCollider() : Collider(ShapeKind::Capsule) {}
  static void Declare(TypeBuilder<CapsuleCollider>& t) {
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
  }
};

}  // namespace tf
