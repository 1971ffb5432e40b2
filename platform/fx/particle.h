// One live particle of an effect's pool.
#pragma once
#include "platform/core/math.h"

namespace tf {

struct Particle {
  Vec3 position{0};  // in the effect's space: world, or the effect object's local space
  Vec3 velocity{0};
  float age = 0;
  float lifetime = 1;
  float size = 0.1f;  // at birth, before size over life
  Color tint;         // the palette pick (white without a palette), times colour over life
};

}  // namespace tf
