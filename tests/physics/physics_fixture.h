// Test scene: a world with physics installed, shape helpers and fixed 0.02 s frames (one physics
// step per frame); PhysicsFixture is the same as a test fixture.
#pragma once
#include <gtest/gtest.h>

#include "platform/core/component.h"
#include "platform/core/layers.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_setup.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace tf::test {

class PhysicsScene {
 public:
  World world;
  PhysicsWorld& physics = InstallPhysics(world);

  SceneObject* Object(const Vec3& position, int layer = 0, SceneObject* parent = nullptr) {
    SceneObject* o = world.CreateObject("o", parent);
    o->SetLayer(layer);
    o->transform.SetPosition(position);
    return o;
  }
  // Added the way content is loaded: fields are set before the component is enabled.
  template <class C, class F>
  C* Add(SceneObject& o, F&& setUp) {
    world.BeginLoad();
    C* c = world.AddComponent<C>(o);
    setUp(*c);
    world.EndLoad();
    return c;
  }
  BoxCollider* Box(const Vec3& position, const Vec3& size, int layer = 0, bool trigger = false) {
    return Add<BoxCollider>(*Object(position, layer), [&](BoxCollider& c) {
      c.size = size;
      c.isTrigger = trigger;
    });
  }
  SphereCollider* Sphere(const Vec3& position, float radius, int layer = 0, bool trigger = false) {
    return Add<SphereCollider>(*Object(position, layer), [&](SphereCollider& c) {
      c.radius = radius;
      c.isTrigger = trigger;
    });
  }
  CapsuleCollider* Capsule(const Vec3& position, float radius, float height,
                           CapsuleDirection dir = CapsuleDirection::Y, int layer = 0, bool trigger = false) {
    return Add<CapsuleCollider>(*Object(position, layer), [&](CapsuleCollider& c) {
      c.radius = radius;
      c.height = height;
      c.direction = dir;
      c.isTrigger = trigger;
    });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(0.02f);
  }
};

class PhysicsFixture : public ::testing::Test, public PhysicsScene {};

}  // namespace tf::test
