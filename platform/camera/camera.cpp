// Camera projection and the conversions between world points, screen pixels and rays.
#include "platform/camera/camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/ext/matrix_clip_space.hpp>

#include "platform/camera/camera_system.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace tf {
namespace {

float TanHalfFov(float fovDegrees) { return std::tan(glm::radians(fovDegrees) * 0.5f); }

}  // namespace

void Camera::Declare(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView);
  t.Field("nearPlane", &Camera::nearPlane);
  t.Field("farPlane", &Camera::farPlane);
  t.Field("background", &Camera::background);
  t.Field("isMain", &Camera::isMain);
}

void Camera::SetScreenSize(World& world, int width, int height) { InstallCameras(world).SetScreenSize(width, height); }

Vec2 Camera::ScreenSize(const World& world) {
  const CameraSystem* cameras = world.GetModule<CameraSystem>();
  if (cameras) return cameras->ScreenSize();
  return {static_cast<float>(CameraSystem::kDefaultScreenWidth), static_cast<float>(CameraSystem::kDefaultScreenHeight)};
}

float Camera::Aspect() const {
  const Vec2 size = ScreenSize();
  return size.x / size.y;
}

Camera* Camera::Main(const World& world) {
  const CameraSystem* cameras = world.GetModule<CameraSystem>();
  return cameras ? cameras->Main() : nullptr;
}

void Camera::OnCreate() {
  // Bad lens values would make every projection meaningless: report them and use the defaults.
  const Camera defaults;
  if (!(fieldOfView > 0 && fieldOfView < 180)) {
    LogError("camera", "field of view " + std::to_string(fieldOfView) + " must be between 0 and 180 degrees (" +
                           std::to_string(defaults.fieldOfView) + " used), " + Owner().Path());
    fieldOfView = defaults.fieldOfView;
  }
  if (!(nearPlane > 0)) {
    LogError("camera", "near plane " + std::to_string(nearPlane) + " must be above 0 (" + std::to_string(defaults.nearPlane) +
                           " used), " + Owner().Path());
    nearPlane = defaults.nearPlane;
  }
  if (!(farPlane > nearPlane)) {
    const float fixed = std::max(defaults.farPlane, nearPlane * 2);
    LogError("camera", "far plane " + std::to_string(farPlane) + " must be beyond the near plane (" + std::to_string(fixed) +
                           " used), " + Owner().Path());
    farPlane = fixed;
  }
}

void Camera::OnEnable() { InstallCameras(GetWorld()).AddCamera(*this); }

void Camera::OnDisable() {
  if (CameraSystem* cameras = GetWorld().GetModule<CameraSystem>()) cameras->RemoveCamera(*this);
}

// View space is the camera's own frame: x right, y up, z along its forward (left-handed like the
// world), so the view matrix is just the inverse of its rigid placement.
Mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  const Quat inv = glm::conjugate(glm::normalize(t.Rotation()));
  Mat4 v = glm::mat4_cast(inv);
  v[3] = Vec4(-(inv * t.Position()), 1);
  return v;
}

// Left-handed perspective into GL clip space (depth -1 at the near plane, +1 at the far plane).
Mat4 Camera::ProjectionMatrix() const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), Aspect(), nearPlane, farPlane);
}

Vec3 Camera::WorldToScreen(const Vec3& world) const {
  const Transform& t = GetTransform();
  const Vec3 v = glm::conjugate(glm::normalize(t.Rotation())) * (world - t.Position());
  const float tanHalf = TanHalfFov(fieldOfView);
  // A point on the camera plane has no projection; keep the numbers finite.
  float depth = v.z;
  if (std::fabs(depth) < 1e-6f) depth = depth < 0 ? -1e-6f : 1e-6f;
  const float nx = v.x / (depth * tanHalf * Aspect());
  const float ny = v.y / (depth * tanHalf);
  const Vec2 size = ScreenSize();
  return {(nx + 1) * 0.5f * size.x, (ny + 1) * 0.5f * size.y, v.z};
}

Vec3 Camera::ScreenToWorld(const Vec3& screenAndDepth) const {
  const Vec2 size = ScreenSize();
  const float tanHalf = TanHalfFov(fieldOfView);
  const float nx = screenAndDepth.x / size.x * 2 - 1;
  const float ny = screenAndDepth.y / size.y * 2 - 1;
  const float d = screenAndDepth.z;
  const Vec3 v{nx * tanHalf * Aspect() * d, ny * tanHalf * d, d};
  const Transform& t = GetTransform();
  return t.Position() + glm::normalize(t.Rotation()) * v;
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  const Vec2 size = ScreenSize();
  const float tanHalf = TanHalfFov(fieldOfView);
  const Vec3 v{(screen.x / size.x * 2 - 1) * tanHalf * Aspect(), (screen.y / size.y * 2 - 1) * tanHalf, 1};
  const Transform& t = GetTransform();
  const Quat q = glm::normalize(t.Rotation());
  // Starts on the near plane: nothing closer is drawn, so nothing closer is hit.
  return {t.Position() + q * (v * nearPlane), glm::normalize(q * v)};
}

}  // namespace tf
