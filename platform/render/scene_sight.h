// What the camera can see of a world point as the renderer draws it: how much fog lies over it and
// whether an opaque renderer stands in front. World texts ask it, so labels go where their objects go.
#pragma once
#include <vector>

#include "platform/render/aabb.h"
#include "platform/render/render_settings.h"
#include "platform/ui/world_text.h"

namespace tf {

class Renderer;

class SceneSight : public WorldSight {
 public:
  // A point this close to the anchor along the line of sight still belongs to the labelled object.
  static constexpr float kNearAnchor = 0.4f;

  SceneSight(const RenderSettings& settings, const std::vector<Renderer*>& renderers)
      : settings_(settings), renderers_(renderers) {}

  // Gathers the boxes of the opaque renderers in view and short of the fog's end.
  void Begin(const Camera& camera) override;
  float FogClearance(const Vec3& point) const override;
  bool Occluded(const Vec3& point) const override;

  // The fog the mesh shader lays over a surface `distance` away: 0 clear, 1 fully fogged.
  static float FogAt(const RenderSettings& settings, float distance);
  std::size_t OccluderCount() const { return boxes_.size(); }

 private:
  const RenderSettings& settings_;
  const std::vector<Renderer*>& renderers_;
  Vec3 eye_{0};
  std::vector<Aabb> boxes_;
};

}  // namespace tf
