// What particle effects hand to the renderer: camera-facing quads in world space.
#pragma once
#include <vector>

#include "platform/core/math.h"

namespace tf {

struct ParticleQuad {
  Vec3 position{0};
  float size = 0.1f;  // world units, edge length
  Color color;
};

// Filled during the render phase by the particle system; drawn as instanced billboards.
struct ParticleDrawList {
  std::vector<ParticleQuad> quads;
  void Clear() { quads.clear(); }
};

}  // namespace tf
