// Camera projection: screen rays, world/screen conversions, handedness, the main camera.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/ext/matrix_transform.hpp>

#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace tf {
namespace {

// Checks the camera's conversions against geometry worked out separately, on a portrait screen of
// this size. The fixture makes a world with one camera; a test poses its object with Place and
// then converts points, so each result must follow the current transform. Screen points are in
// pixels with y growing upward, and their z is the depth along the camera's forward. The remaining
// tests cover which camera is main, what belongs to a world rather than to the process, and the
// repair of bad lens values at load.
constexpr float kW = 1080, kH = 1920;

// The tolerance holds for each axis separately, not for the distance between the points.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN, hence
// the clamp. The angle carries no sign, so it cannot tell left from right or up from down.
float AngleDeg(const Vec3& a, const Vec3& b) {
  return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    // The screen size is stored for the world, not the camera, so it can be set before any camera
    // exists.
    Camera::SetScreenSize(world, int(kW), int(kH));
    obj = world.CreateObject("cam");
    cam = world.AddComponent<Camera>(*obj);
  }
  // Angles are in degrees; a yaw of 90 makes the camera look along +x.
  void Place(const Vec3& pos, const Vec3& euler) { obj->transform.SetPositionAndRotation(pos, QuatFromEuler(euler)); }

  World world;
  SceneObject* obj;
  Camera* cam;
};

// Poses the ray and conversion tests run in: turned, pitched, rolled and moved.
const struct Pose {
  Vec3 pos, euler;
} kPoses[] = {
    {{0, 0, 0}, {0, 0, 0}},
    {{0, 0, 0}, {0, 90, 0}},
    {{2, 3, -4}, {30, -45, 0}},
    {{-1, 10, 7}, {15, 200, 25}},
};

TEST_F(CameraTest, CentreRayIsTheCameraForward) {
  for (const Pose& p : kPoses) {
    SCOPED_TRACE(testing::Message() << "euler " << p.euler.x << "," << p.euler.y << "," << p.euler.z);
    Place(p.pos, p.euler);
    const Ray r = cam->ScreenPointToRay({kW / 2, kH / 2});
    ExpectNear(r.direction, obj->transform.Forward());
    // A ray starts on the near plane, not at the camera's own position.
    ExpectNear(r.origin, p.pos + obj->transform.Forward() * cam->nearPlane);
  }
}

TEST_F(CameraTest, EdgeAndCornerRaysMatchTheFieldOfViewAndAspect) {
  cam->fieldOfView = 60;
  // With a half angle of 30 degrees the tangent is about 0.577. Times the aspect of 0.5625 it
  // gives about 0.325, so the right edge lies only about 18 degrees off forward on this tall
  // screen.
  const float tanHalf = std::tan(glm::radians(30.0f));
  const float aspect = kW / kH;
  for (const Pose& p : kPoses) {
    SCOPED_TRACE(testing::Message() << "euler " << p.euler.x << "," << p.euler.y << "," << p.euler.z);
    Place(p.pos, p.euler);
    const Transform& t = obj->transform;
    // The top edge is half the vertical field of view above forward, the right edge as far right
    // as the aspect allows.
    EXPECT_NEAR(AngleDeg(cam->ScreenPointToRay({kW / 2, kH}).direction, t.Forward()), 30.0f, 1e-3f);
    // The bottom edge gives the same unsigned 30 degrees as the top; the corner checks below
    // settle the direction.
    EXPECT_NEAR(AngleDeg(cam->ScreenPointToRay({kW / 2, 0}).direction, t.Forward()), 30.0f, 1e-3f);
    EXPECT_NEAR(AngleDeg(cam->ScreenPointToRay({kW, kH / 2}).direction, t.Forward()),
                glm::degrees(std::atan(tanHalf * aspect)), 1e-3f);
    struct Corner {
      Vec2 px;
      float right, up;  // expected sign of the ray along the camera's right and up
    };
    for (const Corner& c : {Corner{{kW, kH}, 1, 1}, Corner{{0, 0}, -1, -1}, Corner{{0, kH}, -1, 1}, Corner{{kW, 0}, 1, -1}}) {
      const Vec3 d = cam->ScreenPointToRay(c.px).direction;
      // Dividing by the forward part stretches the ray to depth 1, where its offsets are the
      // tangents themselves: about 0.325 sideways and 0.577 up or down at a corner.
      const float f = glm::dot(d, t.Forward());
      EXPECT_NEAR(glm::dot(d, t.Right()) / f, c.right * tanHalf * aspect, 1e-4f);
      EXPECT_NEAR(glm::dot(d, t.Up()) / f, c.up * tanHalf, 1e-4f);
      // Corner rays must be unit length too, although they reach further from the centre than the
      // edge rays.
      EXPECT_NEAR(glm::length(d), 1.0f, 1e-5f);
    }
  }
}

TEST_F(CameraTest, WorldToScreenAndBackRoundTrip) {
  const Vec3 points[] = {{0, 0, 10}, {3, -2, 6}, {-40, 25, 120}, {0.5f, 0.5f, 0.2f}};
  for (const Pose& p : kPoses) {
    Place(p.pos, p.euler);
    for (const Vec3& local : points) {
      const Vec3 world = obj->transform.TransformPoint(local);  // in front of the camera
      const Vec3 s = cam->WorldToScreen(world);
      // The screen z is the distance in front of the camera in world units, not a 0 to 1 depth.
      // That is what lets ScreenToWorld recover the point from the same three numbers.
      EXPECT_NEAR(s.z, local.z, 1e-3f);
      ExpectNear(cam->ScreenToWorld(s), world, 1e-3f);
      // The tolerance is wider here because x and y are pixels, with values in the hundreds and
      // beyond.
      ExpectNear(cam->WorldToScreen(cam->ScreenToWorld(s)), s, 1e-2f);
    }
  }
}

TEST_F(CameraTest, ScreenAxesFollowTheWorldAsSeenByTheCamera) {
  struct Case {
    const char* what;
    float yaw;
    Vec3 point;
    int side, height;  // expected sign of (x - centre), (y - centre)
  };
  // Each point lies 5 units in front of its camera, whichever way that faces, so one depth check
  // serves all the rows.
  const Case cases[] = {
      {"right of a camera looking along +z", 0, {1, 0, 5}, 1, 0},
      {"left of a camera looking along +z", 0, {-1, 0, 5}, -1, 0},
      {"above", 0, {0, 1, 5}, 0, 1},
      {"below and right", 0, {2, -1, 5}, 1, -1},
      {"+x seen by a camera looking along -z is on its left", 180, {1, 0, -5}, -1, 0},
      {"+z seen by a camera looking along +x is on its left", 90, {5, 0, 1}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place({0, 0, 0}, {0, c.yaw, 0});
    const Vec3 s = cam->WorldToScreen(c.point);
    // Offsets under a thousandth of a pixel count as centred, since rotation and projection leave
    // rounding errors.
    const auto sign = [](float v) { return std::fabs(v) < 1e-3f ? 0 : (v > 0 ? 1 : -1); };
    EXPECT_EQ(sign(s.x - kW / 2), c.side);
    EXPECT_EQ(sign(s.y - kH / 2), c.height);
    EXPECT_NEAR(s.z, 5.0f, 1e-4f);
  }
  Place({0, 0, 0}, {0, 0, 0});
  // A point behind the camera is told by its negative z; x and y alone do not show it.
  EXPECT_LT(cam->WorldToScreen({0, 0, -5}).z, 0);  // behind
}

TEST_F(CameraTest, MatricesAgreeWithTheConversions) {
  // These two distances are repeated as 0.5 and 200 in the depth checks below, so change them
  // together.
  cam->nearPlane = 0.5f;
  cam->farPlane = 200;
  for (const Pose& p : kPoses) {
    Place(p.pos, p.euler);
    const Transform& t = obj->transform;
    // The reference is glm's left-handed view matrix, in line with a camera that looks along its
    // own +z.
    const Mat4 lookAt = glm::lookAtLH(t.Position(), t.Position() + t.Forward(), t.Up());
    const Mat4 view = cam->ViewMatrix();
    // Indexing a glm matrix gives a column, so this compares the upper three rows of all four
    // columns, the translation included.
    for (int c = 0; c < 4; ++c) ExpectNear(Vec3(view[c]), Vec3(lookAt[c]));

    const Vec3 world = t.TransformPoint({1.5f, -2, 9});
    const Vec4 clip = cam->ViewProjection() * Vec4(world, 1);
    // After the division by w, x and y run from -1 to 1 across the screen. Adding 1, halving and
    // scaling by the size gives pixels, so 0 becomes 540 across and 960 up.
    const Vec3 ndc = Vec3(clip) / clip.w;
    const Vec3 s = cam->WorldToScreen(world);
    EXPECT_NEAR((ndc.x + 1) / 2 * kW, s.x, 1e-2f);
    EXPECT_NEAR((ndc.y + 1) / 2 * kH, s.y, 1e-2f);

    // GL depth range: near plane at -1, far plane at +1.
    const Vec4 n = cam->ViewProjection() * Vec4(t.Position() + t.Forward() * 0.5f, 1);
    const Vec4 f = cam->ViewProjection() * Vec4(t.Position() + t.Forward() * 200.0f, 1);
    EXPECT_NEAR(n.z / n.w, -1.0f, 1e-4f);
    EXPECT_NEAR(f.z / f.w, 1.0f, 1e-3f);
  }
}

TEST_F(CameraTest, AspectComesFromTheScreenSize) {
  Camera::SetScreenSize(world, 1920, 1080);
  Place({0, 0, 0}, {0, 0, 0});
  const float tanHalf = std::tan(glm::radians(cam->fieldOfView / 2));
  // The middle of the right edge at depth 1 lies the half-angle tangent times 16/9 to the right,
  // so the vertical field of view stays fixed and the width follows the aspect.
  EXPECT_NEAR(cam->ScreenToWorld({1920, 540, 1}).x, tanHalf * 1920 / 1080, 1e-4f);
  {
    LogCapture log;
    // One zero side is enough to refuse the whole size; the earlier 1920x1080 stays in force, not
    // the 1080x1920 default.
    Camera::SetScreenSize(world, 0, 500);
    EXPECT_TRUE(log.Contains("camera: screen size 0x500 is not positive (kept 1920x1080)"));
  }
  EXPECT_EQ(cam->ScreenSize(), Vec2(1920, 1080));
}

TEST_F(CameraTest, MainPrefersTheEnabledMainCameraElseTheFirstEnabled) {
  SceneObject* o2 = world.CreateObject("second");
  auto* second = world.AddComponent<Camera>(*o2);
  SceneObject* o3 = world.CreateObject("third");
  auto* third = world.AddComponent<Camera>(*o3);
  // No camera is marked main yet, so the fixture's camera wins as the first one created.
  EXPECT_EQ(Camera::Main(world), cam);
  third->isMain = true;
  EXPECT_EQ(Camera::Main(world), third);
  // The main mark does not count while the camera is disabled, and the choice falls back to the
  // first enabled one.
  third->SetEnabled(false);
  EXPECT_EQ(Camera::Main(world), cam);
  // Switching off the object rules its camera out as well, though the component itself was not
  // disabled.
  obj->SetActive(false);
  EXPECT_EQ(Camera::Main(world), second);
  second->SetEnabled(false);
  EXPECT_EQ(Camera::Main(world), nullptr);
  // The mark outlived the time the camera was disabled, and the two other cameras are still out.
  third->SetEnabled(true);
  EXPECT_EQ(Camera::Main(world), third);
}

TEST(CameraLifetime, DestroyedCameraIsNoLongerMain) {
  World w;
  SceneObject* o = w.CreateObject("cam");
  w.AddComponent<Camera>(*o);
  EXPECT_NE(Camera::Main(w), nullptr);
  // The camera goes at once with its object, so Main must give null here and not a pointer to a
  // destroyed component.
  w.DestroyNow(o);
  EXPECT_EQ(Camera::Main(w), nullptr);
}

// Two worlds in one process: each has its own screen and its own cameras.
TEST(CameraWorlds, ScreenSizeAndMainCameraBelongToTheirWorld) {
  World a, b;
  EXPECT_EQ(Camera::ScreenSize(a), Vec2(1080, 1920));  // the portrait default before anything sets it
  Camera::SetScreenSize(a, 540, 960);
  Camera::SetScreenSize(b, 1920, 1080);
  Camera* ca = a.AddComponent<Camera>(*a.CreateObject("a"));
  Camera* cb = b.AddComponent<Camera>(*b.CreateObject("b"));
  EXPECT_EQ(Camera::Main(a), ca);
  EXPECT_EQ(Camera::Main(b), cb);
  EXPECT_EQ(ca->ScreenSize(), Vec2(540, 960));
  EXPECT_EQ(cb->ScreenSize(), Vec2(1920, 1080));
  EXPECT_NEAR(cb->Aspect(), 1920.0f / 1080, 1e-6f);
  // With its only camera disabled, world b has no main camera; it must not borrow the one from
  // world a, which stays as it was.
  cb->SetEnabled(false);
  EXPECT_EQ(Camera::Main(a), ca);
  EXPECT_EQ(Camera::Main(b), nullptr);
}

TEST(CameraContent, BadLensValuesAreReportedAndReplaced) {
  struct Case {
    float fov, nearPlane, farPlane;
    const char* error;
    float fovAfter, nearAfter, farAfter;
  };
  // Both ends of the field of view range are refused, 0 as well as 180. Only the offending value
  // is replaced: in the last row the near plane of 2 is valid and stays, while the far plane of 1
  // becomes 500.
  const Case cases[] = {
      {0, 0.1f, 500, "camera: field of view 0.000000 must be between 0 and 180 degrees (60.000000 used), cam", 60, 0.1f, 500},
      {180, 0.1f, 500, "camera: field of view 180.000000 must be between 0 and 180 degrees", 60, 0.1f, 500},
      {60, -1, 500, "camera: near plane -1.000000 must be above 0", 60, 0.1f, 500},
      {60, 2, 1, "camera: far plane 1.000000 must be beyond the near plane (500.000000 used)", 60, 2, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    LogCapture log;
    World w;
    SceneObject* o = w.CreateObject("cam");
    // The lens values are written between BeginLoad and EndLoad, as a scene load would do it, and
    // the report and the repaired values are read only after EndLoad.
    w.BeginLoad();
    auto* cam = w.AddComponent<Camera>(*o);
    cam->fieldOfView = c.fov;
    cam->nearPlane = c.nearPlane;
    cam->farPlane = c.farPlane;
    w.EndLoad();
    EXPECT_TRUE(log.Contains(c.error));
    // One bad value must give exactly one message, so a repair may not set off a second complaint
    // about another lens value.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_FLOAT_EQ(cam->fieldOfView, c.fovAfter);
    EXPECT_FLOAT_EQ(cam->nearPlane, c.nearAfter);
    EXPECT_FLOAT_EQ(cam->farPlane, c.farAfter);
  }
}

}  // namespace
}  // namespace tf
