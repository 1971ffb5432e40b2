// Where a frame is seen from: view and projection matrices (GL clip space) and the target size.
#pragma once
#include "platform/core/math.h"

namespace tf {

class Camera;

struct RenderView {
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Vec3 eye{0};
  int width = 540, height = 960;  // framebuffer pixels

  Mat4 ViewProjection() const { return projection * view; }

  // From a camera component; the projection follows the camera's own screen-size setting.
  static RenderView FromCamera(const Camera& camera, int width, int height);
  // A view of world space from `eye` toward `target` with the engine's axes (x right, y up, z
  // forward) and a vertical field of view in degrees. For tools and tests without a camera object.
  static RenderView LookAt(const Vec3& eye, const Vec3& target, float fovDegrees, int width, int height,
                           float nearPlane = 0.1f, float farPlane = 500.0f);
};

}  // namespace tf
