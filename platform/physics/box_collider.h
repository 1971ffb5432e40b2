// Box collider: a box of `size` around `center`, turned and scaled with its object.
#pragma once
#include "platform/physics/collider.h"

namespace tf {

class BoxCollider : public Collider {
  TF_COMPONENT(BoxCollider, Collider)
 public:
  Vec3 size{1, 1, 1};

  BoxCollider() : Collider(ShapeKind::Box) {}
  static void Declare(TypeBuilder<BoxCollider>& t) { t.Field("size", &BoxCollider::size); }
};

}  // namespace tf
