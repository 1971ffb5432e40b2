// Fog over a point and the boxes of opaque renderers in front of it.
#include "platform/render/scene_sight.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/camera.h"
#include "platform/core/scene_object.h"
#include "platform/render/frustum.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace tf {

float SceneSight::FogAt(const RenderSettings& s, float distance) {
  return std::clamp((distance - s.fogStart) / std::max(s.fogEnd - s.fogStart, 1e-3f), 0.0f, 1.0f);
}

void SceneSight::Begin(const Camera& camera) {
  eye_ = camera.GetTransform().Position();
  boxes_.clear();
  const Frustum frustum(camera.ViewProjection());
  const float reach = settings_.fogEnd;
  for (const Renderer* r : renderers_) {
    const Material* m = r->DrawnMaterial();
    if (!m || m->transparent) continue;  // one sees through it
    Aabb b;
    if (!r->OccluderBounds(b)) continue;
    if (!frustum.Intersects(b) || b.Contains(eye_)) continue;
    // Beyond the fog's end nothing shows, so nothing there hides anything either.
    const Vec3 nearest = glm::clamp(eye_, b.Min(), b.Max());
    if (glm::distance(nearest, eye_) > reach) continue;
    boxes_.push_back(b);
  }
}

float SceneSight::FogClearance(const Vec3& point) const { return 1.0f - FogAt(settings_, glm::distance(point, eye_)); }

bool SceneSight::Occluded(const Vec3& point) const {
  const Vec3 d = point - eye_;
  const float length = glm::length(d);
  const float end = length - kNearAnchor;
  if (end <= 0) return false;
  const Vec3 dir = d / length;
  for (const Aabb& b : boxes_) {
    if (b.Contains(point)) continue;  // the object the text sits in
    // Slabs: the part of the segment [0, end] inside the box on every axis.
    float enter = 0, leave = end;
    const Vec3 lo = b.Min(), hi = b.Max();
    for (int axis = 0; axis < 3 && enter <= leave; ++axis) {
      if (std::fabs(dir[axis]) < 1e-8f) {
        if (eye_[axis] < lo[axis] || eye_[axis] > hi[axis]) leave = -1;
        continue;
      }
      float t0 = (lo[axis] - eye_[axis]) / dir[axis];
      float t1 = (hi[axis] - eye_[axis]) / dir[axis];
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      leave = std::min(leave, t1);
    }
    if (enter <= leave) return true;
  }
  return false;
}

}  // namespace tf
