// The benchmarks' level-like physics scene: road and rails, obstacles, walking enemies, the squad,
// bullets in flight and scenery, at a chosen size; and the aiming rays cast over it.
#pragma once
#include <algorithm>
#include <random>
#include <vector>

#include "platform/core/layers.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_setup.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"

namespace tf::bench {

constexpr int kObstacle = 8, kEnemy = 9, kStickman = 10, kBullet = 11, kKillZone = 12;
constexpr float kStep = 0.02f;

// How much of everything a level has.
struct LevelSize {
  float roadLength;
  int hexBlocks, barrels, grinders, chests, enemies, walkers, squad, bullets, scenery;
  bool zonesOpen;  // grinders' kill zones on from the start
};
// 500 enabled colliders. Each step 88 enemies (176 colliders) walk and 24 bullets fly: 200 moving.
constexpr LevelSize kBigLevel{400, 60, 20, 10, 10, 110, 88, 8, 24, 145, false};
// What a played level holds at a time: about 60 colliders, 35 of them moving, 16 triggers.
constexpr LevelSize kPlayedLevel{120, 6, 2, 1, 2, 12, 10, 8, 15, 0, true};

// A level: road and rails, obstacles, enemies (body and head), the squad, bullets in flight and
// scenery.
struct Level {
  tf::World world;
  tf::PhysicsWorld* physics = nullptr;
  std::vector<tf::SceneObject*> walkers;  // enemy roots that move
  std::vector<tf::SceneObject*> bullets;
  std::vector<tf::Collider*> colliders;  // every one, in the order made
  std::vector<tf::Collider*> killZones;  // off, as in a level before its grinders open
  std::vector<Vec3> enemyProbes;
  std::mt19937 rng{5};
  const LevelSize size;

  float U(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

  tf::SceneObject* Obj(const Vec3& p, int layer, tf::SceneObject* parent = nullptr) {
    tf::SceneObject* o = world.CreateObject("o", parent);
    o->SetLayer(layer);
    if (parent)
      o->transform.SetLocalPosition(p);
    else
      o->transform.SetPosition(p);
    return o;
  }
  template <class C, class F>
  C* Add(tf::SceneObject* o, F&& set) {
    world.BeginLoad();
    C* c = world.AddComponent<C>(*o);
    set(*c);
    world.EndLoad();
    colliders.push_back(c);
    return c;
  }
  void Box(const Vec3& p, const Vec3& size, int layer, bool trigger = false) {
    Add<tf::BoxCollider>(Obj(p, layer), [&](tf::BoxCollider& b) {
      b.size = size;
      b.isTrigger = trigger;
    });
  }

  explicit Level(const LevelSize& s) : size(s) {
    physics = &tf::InstallPhysics(world);
    const float length = size.roadLength, mid = length / 2;
    Box({0, -0.5f, mid}, {12, 1, length}, 0);
    Box({-6.5f, 0.5f, mid}, {1, 1, length}, 0);
    Box({6.5f, 0.5f, mid}, {1, 1, length}, 0);
    for (int i = 0; i < size.hexBlocks; ++i) Box({U(-4, 4), 0.5f, 20 + i * 6.0f}, {1, 1, 1}, kObstacle);
    for (int i = 0; i < size.barrels; ++i) {  // barrels lying across the road
      Add<tf::CapsuleCollider>(Obj({U(-3, 3), 0.5f, 30 + i * 18.0f}, kObstacle), [](tf::CapsuleCollider& c) {
        c.radius = 0.5f;
        c.height = 2;
        c.direction = tf::CapsuleDirection::X;
      });
    }
    for (int i = 0; i < size.grinders; ++i) {  // grinders: body on, kill zone off unless open
      tf::SceneObject* g = Obj({0, 0.75f, 45 + i * 35.0f}, kObstacle);
      Add<tf::BoxCollider>(g, [](tf::BoxCollider& b) { b.size = {3, 1.5f, 1}; });
      killZones.push_back(Add<tf::BoxCollider>(Obj({0, 0, 0}, kKillZone, g), [](tf::BoxCollider& b) {
        b.size = {3.5f, 2, 1.5f};
        b.isTrigger = true;
      }));
      killZones.back()->SetEnabled(size.zonesOpen);
    }
    for (int i = 0; i < size.chests; ++i) Box({U(-3, 3), 0.6f, 60 + i * 33.0f}, {1.2f, 1.2f, 0.8f}, kObstacle);
    for (int i = 0; i < size.enemies; ++i) {  // enemies: body capsule and head sphere on a child
      tf::SceneObject* e =
          Obj({U(-4, 4), 0, 40 + static_cast<float>(i) * (length - 60) / static_cast<float>(size.enemies)}, kEnemy);
      Add<tf::CapsuleCollider>(e, [](tf::CapsuleCollider& c) {
        c.center = {0, 0.8f, 0};
        c.radius = 0.25f;
        c.height = 1.6f;
      });
      Add<tf::SphereCollider>(Obj({0, 1.75f, 0}, kEnemy, e), [](tf::SphereCollider& s) { s.radius = 0.18f; });
      if (i < size.walkers) walkers.push_back(e);
      enemyProbes.push_back(e->transform.Position() + Vec3(0, 0.5f, 0));
    }
    for (int i = 0; i < size.squad; ++i) {  // the squad
      Add<tf::CapsuleCollider>(Obj({-1.75f + 0.5f * i, 0.5f, 10}, kStickman), [](tf::CapsuleCollider& c) {
        c.radius = 0.2f;
        c.height = 1;
      });
    }
    for (int i = 0; i < size.bullets; ++i) {  // stickman bullets: small triggers
      tf::SceneObject* b = Obj({U(-4, 4), 1, 11 + U(0, std::min(100.0f, length - 11))}, kBullet);
      Add<tf::SphereCollider>(b, [](tf::SphereCollider& s) {
        s.radius = 0.05f;
        s.isTrigger = true;
      });
      bullets.push_back(b);
    }
    for (int i = 0; i < size.scenery; ++i) {  // scenery beside the road
      const float side = i % 2 ? -1.0f : 1.0f;
      Box({side * U(7.5f, 12), U(0.5f, 3), U(0, length)}, {U(0.5f, 2), U(1, 6), U(0.5f, 2)}, 0);
    }
    physics->SetLayerCollision(kBullet, kStickman, false);
    physics->SetLayerCollision(kBullet, kBullet, false);
    for (int i = 0; i < 10; ++i) Step();  // settle the tree
  }

  int ColliderCount() const { return physics->ColliderCount(); }

  void Step() {
    for (tf::SceneObject* e : walkers) {
      Vec3 p = e->transform.Position();
      p.z -= 0.1f;  // 5 units per second toward the squad
      if (p.z < 20) p.z += size.roadLength - 40;
      e->transform.SetPosition(p);
    }
    for (tf::SceneObject* b : bullets) {
      Vec3 p = b->transform.Position();
      p.z += 1;  // 50 units per second
      if (p.z > size.roadLength) p.z = 11;
      b->transform.SetPosition(p);
    }
    physics->Step(kStep);
  }
};

// Aiming rays: from the camera behind and above the squad through points on the road ahead, one in
// eight up into the sky; 500 units long.
struct Rays {
  std::vector<Vec3> origins, dirs;
  explicit Rays(Level& l) {
    std::mt19937 rng(9);
    auto u = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int i = 0; i < 1024; ++i) {
      const float squadZ = u(10, 300);
      const Vec3 eye{0, 8, squadZ - 6};
      const Vec3 target = i % 8 == 0 ? Vec3(u(-5, 5), u(12, 30), squadZ + 60) : Vec3(u(-5, 5), u(0, 2), squadZ + u(2, 60));
      origins.push_back(eye);
      dirs.push_back(glm::normalize(target - eye));
    }
    (void)l;
  }
};

}  // namespace tf::bench
