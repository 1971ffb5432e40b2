// Sphere collider; under non-uniform scale the largest axis scale sets the radius.
#pragma once
#include "platform/physics/collider.h"

namespace tf {

class SphereCollider : public Collider {
  TF_COMPONENT(SphereCollider, Collider)
 public:
  float radius = 0.5f;

  SphereCollider() : Collider(ShapeKind::Sphere) {}
  static void Declare(TypeBuilder<SphereCollider>& t) { t.Field("radius", &SphereCollider::radius); }
};

}  // namespace tf
