// The physics world's record of one enabled collider: its placed shape, box, layer and body.
#pragma once
#include <cstdint>

#include "platform/physics/aabb.h"
#include "platform/physics/world_shape.h"

namespace tf {

class Collider;
class Rigidbody;
class SceneObject;

struct ColliderProxy {
  Collider* collider = nullptr;  // null while the slot is free
  SceneObject* owner = nullptr;
  Rigidbody* body = nullptr;     // the body it moves with, while that body is in the world
  WorldShape shape;
  PhysicsAabb bounds;                   // tight world box of `shape`
  Vec3 previousCenter{0};        // where the shape was at the end of the last step
  Mat4 matrix{1};                // the owner's local-to-world when the shape was placed
  ShapeParams params;            // the authored numbers when the shape was placed
  std::uint32_t generation = 0;  // changes whenever the slot is reused
  std::uint32_t layerBit = 1;
  int layer = 0;
  int leaf = -1;                 // its leaf in the tree, while the world uses the tree
  int triggerLeaf = -1;          // its leaf in the triggers-only tree, for triggers
  int nextInBody = -1;           // next collider slot of the same body
  bool trigger = false;
  bool changed = false;          // placed anew (or new) since the last step's contact pass
};

// A slot together with the generation it had, so stale references are recognised.
struct ProxyId {
  int slot = -1;
  std::uint32_t generation = 0;
  bool operator==(const ProxyId&) const = default;
};

}  // namespace tf
