// The camera component: perspective projection and conversions between world and screen.
#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace tf {

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 At(float t) const { return origin + direction * t; }
};

// Screen coordinates are pixels with x to the right and y up from the bottom-left corner.
class Camera : public Component {
  TF_COMPONENT(Camera, Component)
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearPlane = 0.1f;
  float farPlane = 500;
  Color background{0.55f, 0.78f, 0.95f, 1};
  bool isMain = false;  // the camera the game draws with and aims through

  static void Declare(TypeBuilder<Camera>& t);

  // The screen `world`'s cameras draw to, in pixels (set by the engine from the window or
  // --screen); the default portrait size while the world has no camera system.
  static void SetScreenSize(World& world, int width, int height);
  static Vec2 ScreenSize(const World& world);
  // The same for this camera's world, and its width over height.
  Vec2 ScreenSize() const { return ScreenSize(GetWorld()); }
  float Aspect() const;

  // The enabled camera of `world` marked isMain, else its first enabled camera; null when there is none.
  static Camera* Main(const World& world);

  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
  Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }
  // Screen pixel and depth (distance along the view axis); z < 0 means behind the camera.
  Vec3 WorldToScreen(const Vec3& world) const;
  // The point at `depth` along the view axis under the screen pixel (x, y).
  Vec3 ScreenToWorld(const Vec3& screenAndDepth) const;
  // The ray from the camera through the screen pixel (x, y); it starts on the near plane.
  Ray ScreenPointToRay(const Vec2& screen) const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace tf
