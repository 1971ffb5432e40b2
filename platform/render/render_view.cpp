// Views from explicit placements.
#include "platform/render/render_view.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

namespace tf {

RenderView RenderView::LookAt(const Vec3& eye, const Vec3& target, float fovDegrees, int width, int height,
                              float nearPlane, float farPlane) {
  RenderView v;
  v.eye = eye;
  v.width = width;
  v.height = height;
  // Left-handed view (z forward) into GL's clip cube, matching the world's axes.
  v.view = glm::lookAtLH(eye, target, kUp);
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  v.projection = glm::perspectiveLH_NO(glm::radians(fovDegrees), aspect, nearPlane, farPlane);
  return v;
}

}  // namespace tf
