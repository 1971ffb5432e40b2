// Collects one frame's draws and groups them into instance batches by mesh and material. Once its
// buffers have grown to the scene's size it allocates nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/aabb.h"
#include "platform/render/frustum.h"
#include "platform/render/render_frame.h"

namespace tf {

class Mesh;
class Material;
class RenderAssets;

class FrameBuilder {
 public:
  // What renderers draw without naming it: figure parts and the default gun.
  struct Parts {
    const Mesh* capsule = nullptr;
    const Mesh* sphere = nullptr;
    const Mesh* box = nullptr;
    const Material* gun = nullptr;
  };

  explicit FrameBuilder(RenderAssets& assets);
  const Parts& BuiltinParts() const { return parts_; }

  void Begin(RenderFrame& frame, const RenderView& view, const RenderSettings& settings);
  bool Visible(const Aabb& worldBounds) const { return frustum_.Intersects(worldBounds); }
  // One instance of `mesh` shaded by `material`, coloured `color`.
  void Add(const Mesh& mesh, const Material& material, const Mat4& model, const Color& color);
  void AddShadow(const Vec3& groundCenter, float radius);
  void CountRenderer(bool visible) { ++(visible ? frame_->stats.visibleRenderers : frame_->stats.culledRenderers); }
  // Sorts the draws into batches and fills the statistics.
  void End(const UiDrawList* ui, const ParticleDrawList* particles);

 private:
  struct Item {
    Mat4 model;
    Color color;
    float depth;  // squared distance from the eye, for sorting transparent instances
    std::uint32_t batch;
  };
  struct Pending {
    const Mesh* mesh;
    const Material* material;
    std::uint32_t count;
    float farthest;
  };
  struct Slot {
    std::uint64_t key;
    std::uint32_t batch;
    std::uint32_t stamp;  // the slot is in use only when it matches the frame's stamp
  };

  std::uint32_t BatchFor(const Mesh& mesh, const Material& material);
  void GrowTable();

  Parts parts_;
  RenderFrame* frame_ = nullptr;
  Frustum frustum_;
  Vec3 eye_{0};
  std::vector<Item> items_;
  std::vector<Pending> pending_;
  std::vector<Slot> table_;
  std::uint32_t stamp_ = 0;
  std::vector<std::uint32_t> order_;   // pending index by final position
  std::vector<std::uint32_t> cursor_;  // next instance slot of each pending batch
  std::vector<Item> transparent_;      // transparent instances, sorted far to near before copying
};

}  // namespace tf
