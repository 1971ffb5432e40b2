// One built frame: instance batches, blob shadows and overlay lists, ready for a backend to draw.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_view.h"

namespace tf {

class Mesh;
class Material;
struct UiDrawList;
struct ParticleDrawList;

// Per-instance data, laid out as the GPU reads it.
struct DrawInstance {
  Mat4 model{1.0f};
  Color color;
};

// One instanced draw: `count` instances of `mesh` from `first`, shaded by `material` (its colour
// is per instance).
struct DrawBatch {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

struct BlobShadow {
  Vec3 center{0};  // on the ground under the caster
  float radius = 0.5f;
};

struct FrameStats {
  int drawCalls = 0;         // every draw the backend issues: batches, shadows, sky, particles, overlay
  int batches = 0;
  int instances = 0;         // mesh instances in the batches
  long long triangles = 0;   // everything drawn, overlay and particles included
  int visibleRenderers = 0;
  int culledRenderers = 0;
  int shadows = 0;
  int uiQuads = 0;
  int particles = 0;
};

struct RenderFrame {
  RenderView view;
  RenderSettings settings;
  std::vector<DrawInstance> instances;
  std::vector<DrawBatch> batches;  // opaque ones first (by material, then mesh), then transparent
  std::uint32_t opaqueBatches = 0;  // far to near
  std::vector<BlobShadow> shadows;
  const UiDrawList* ui = nullptr;
  const ParticleDrawList* particles = nullptr;
  bool frontFacesCounterClockwise = false;  // on screen, for back-face culling
  FrameStats stats;
};

}  // namespace tf
