// Virtual camera placement through the camera driver: binding modes, aim, priority, damping.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/camera/camera.h"
#include "platform/camera/camera_driver.h"
#include "platform/camera/camera_system.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/world.h"
#include "tests/support/null_field_reader.h"

namespace tf {
namespace {

// Places the main camera through a CameraDriver and compares its transform with positions worked
// out by hand. The fixture builds one world with a camera object that carries the driver, a
// target, and a priority 0 rig that follows and looks at that target. The placement tests change
// the target, the rigs or the driver, run world.Frame and then read the camera object, so a change
// shows up only after a frame. The last test runs no frame and reaches the rig's fields through
// type information instead.
constexpr float kDt = 1.0f / 60;

void ExpectVecNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class VirtualCameraTest : public ::testing::Test {
 protected:
  VirtualCameraTest() {
    InstallCameras(world);
    camObj = world.CreateObject("Main Camera");
    camera = world.AddComponent<Camera>(*camObj);
    camera->isMain = true;
    driver = world.AddComponent<CameraDriver>(*camObj);
    target = world.CreateObject("squad");
    rig = MakeRig("rig", 0);
  }
  // Each rig gets an object of its own, whose transform can serve as a fallback pose, while
  // MakeRig points every rig at the same target.
  VirtualCamera* MakeRig(const char* name, int priority) {
    auto* r = world.AddComponent<VirtualCamera>(*world.CreateObject(name));
    r->follow = target;
    r->lookAt = target;
    r->priority = priority;
    return r;
  }
  Vec3 CamPos() const { return camObj->transform.Position(); }

  World world;
  SceneObject* camObj;
  Camera* camera;
  CameraDriver* driver;
  SceneObject* target;
  VirtualCamera* rig;
};

TEST_F(VirtualCameraTest, FollowOffsetUnderEachBindingMode) {
  struct Case {
    const char* what;
    FollowBinding mode;
    Vec3 targetEuler;
    Vec3 offset;
    Vec3 expected;  // camera position relative to the target
  };
  // Yaw 90 carries +z to +x and +x to -z, so the offset (0, 5, -5) lands at (-5, 5, 0) and (7, 5,
  // -7) at (-7, 5, -7). At pitch 90 or -90 the forward vector has no horizontal part left, yet the
  // heading must still come out as yaw 90.
  const Case cases[] = {
      {"world space ignores the target's turn", FollowBinding::WorldSpace, {20, 90, 10}, {0, 5, -5}, {0, 5, -5}},
      {"heading, unturned target", FollowBinding::TargetHeading, {0, 0, 0}, {0, 5, -5}, {0, 5, -5}},
      {"heading turns with yaw", FollowBinding::TargetHeading, {0, 90, 0}, {0, 5, -5}, {-5, 5, 0}},
      {"heading ignores pitch", FollowBinding::TargetHeading, {40, 90, 0}, {0, 5, -5}, {-5, 5, 0}},
      {"heading ignores roll", FollowBinding::TargetHeading, {0, 180, 35}, {1, 2, 3}, {-1, 2, -3}},
      {"heading of a target looking straight down", FollowBinding::TargetHeading, {90, 90, 0}, {0, 5, -5}, {-5, 5, 0}},
      {"heading of a target looking straight up", FollowBinding::TargetHeading, {-90, 90, 0}, {0, 5, -5}, {-5, 5, 0}},
      {"finale view, squad turned toward +x", FollowBinding::TargetHeading, {0, 90, 0}, {7, 5, -7}, {-7, 5, -7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    target->transform.SetPositionAndRotation({3, 1, 20}, QuatFromEuler(c.targetEuler));
    rig->bindingMode = c.mode;
    rig->followOffset = c.offset;
    world.Frame(kDt);
    ExpectVecNear(CamPos(), Vec3(3, 1, 20) + c.expected);
  }
}

TEST_F(VirtualCameraTest, AimsAtTheLookAtTargetPlusAimOffsetWithWorldUp) {
  const Vec3 aims[] = {{0, -0.2f, 0}, {0, 0.4f, 0}, {0, 1.9f, 0}, {0, -1.6f, 0}, {2, 0, 1}};
  target->transform.SetPositionAndRotation({0, 0, 30}, QuatFromEuler({0, 90, 0}));
  rig->followOffset = {0, 5, -5};
  for (const Vec3& aim : aims) {
    rig->aimOffset = aim;
    world.Frame(kDt);
    const Transform& t = camObj->transform;
    // The expected direction starts from where the camera really stands, so this check does not
    // depend on how the follow offset was turned.
    const Vec3 toAim = glm::normalize(Vec3(0, 0, 30) + aim - t.Position());
    ExpectVecNear(t.Forward(), toAim);
    EXPECT_NEAR(t.Right().y, 0, 1e-5f);  // no roll: the horizon stays level
    // A level right vector also fits an upside-down camera; this rules that out.
    EXPECT_GT(t.Up().y, 0);
  }
}

TEST_F(VirtualCameraTest, DisabledDriverLeavesTheCameraAlone) {
  driver->SetEnabled(false);
  camObj->transform.SetPositionAndRotation({1, 2, 3}, QuatFromEuler({10, 20, 0}));
  const Quat rot = camObj->transform.Rotation();
  target->transform.SetPosition({0, 0, 50});
  rig->followOffset = {0, 5, -5};
  for (int i = 0; i < 5; ++i) {
    rig->followOffset.z -= 1;  // the game may keep animating offsets meanwhile
    world.Frame(kDt);
  }
  ExpectVecNear(CamPos(), {1, 2, 3});
  // q and -q are the same rotation, so the absolute dot product is compared with 1.
  EXPECT_NEAR(std::fabs(glm::dot(camObj->transform.Rotation(), rot)), 1.0f, 1e-6f);
  EXPECT_EQ(driver->ActiveVirtualCamera(), nullptr);

  driver->SetEnabled(true);
  world.Frame(kDt);
  // Five steps took the offset's z from -5 to -10, so the target's z of 50 gives 40: changes made
  // while the driver was off count in the first placement after it.
  ExpectVecNear(CamPos(), {0, 5, 40});
  EXPECT_EQ(driver->ActiveVirtualCamera(), rig);
}

// Moves its object in the after-every-frame step, as a path or a late script would.
struct LateMover : Component {
  TF_COMPONENT(LateMover, Component)
  void OnLateFrame() override { GetTransform().Translate({0, 0, 1}); }
};

TEST_F(VirtualCameraTest, PlacementSeesTheFramesFinalTargetPositionAndOffsets) {
  world.AddComponent<LateMover>(*target);
  rig->followOffset = {0, 3, -4};
  world.Frame(kDt);  // the mover's first-frame start, then its late step
  for (int i = 0; i < 3; ++i) {
    rig->followOffset.y += 1;  // written between frames, used by the next placement
    world.Frame(kDt);
    // The target's position is read after the frame, with that frame's late step in it. A camera
    // placed before the mover ran would trail by 1 in z.
    ExpectVecNear(CamPos(), target->transform.Position() + rig->followOffset);
  }
}

TEST_F(VirtualCameraTest, HighestPriorityEnabledRigDrives) {
  // Heights 1, 2 and 3 tell which rig placed the camera.
  rig->followOffset = {0, 1, 0};
  VirtualCamera* high = MakeRig("high", 10);
  high->followOffset = {0, 2, 0};
  VirtualCamera* tie = MakeRig("tie", 10);
  tie->followOffset = {0, 3, 0};
  struct Step {
    VirtualCamera* toggle;
    bool enable;
    float expectedY;
  };
  // Steps build on one another: after the third, both priority 10 rigs are off and the priority 0
  // rig drives.
  const Step steps[] = {
      {nullptr, true, 3},  // equal priorities: the one enabled last
      {tie, false, 2},
      {high, false, 1},
      {tie, true, 3},
      {high, true, 2},  // re-enabled last, so it wins the tie now
  };
  for (const Step& s : steps) {
    if (s.toggle) s.toggle->SetEnabled(s.enable);
    world.Frame(kDt);
    EXPECT_NEAR(CamPos().y, s.expectedY, 1e-5f);
  }
}

TEST_F(VirtualCameraTest, MissingTargetsFallBackToTheRigsOwnPlacement) {
  rig->Owner().transform.SetPositionAndRotation({4, 4, 4}, QuatFromEuler({0, 45, 0}));
  rig->followOffset = {0, 5, -5};
  target->transform.SetPosition({0, 0, 10});
  world.Frame(kDt);
  ExpectVecNear(CamPos(), {0, 5, 5});

  rig->follow = nullptr;  // no follow target: stand where the rig stands, still aim
  world.Frame(kDt);
  ExpectVecNear(CamPos(), {4, 4, 4});
  ExpectVecNear(camObj->transform.Forward(), glm::normalize(Vec3(0, 0, 10) - Vec3(4, 4, 4)));

  // With follow already null and the look-at target gone, position and rotation both come from the
  // rig, here (4, 4, 4) and yaw 45.
  world.Destroy(target);  // a destroyed look-at target reads as empty: keep the rig's rotation
  world.Frame(kDt);
  world.Frame(kDt);
  ExpectVecNear(CamPos(), {4, 4, 4});
  ExpectVecNear(camObj->transform.Forward(), rig->Owner().transform.Forward());
}

TEST_F(VirtualCameraTest, DampingEasesAfterAFirstCut) {
  rig->followOffset = {0, 0, -10};
  rig->followDamping = 0.5f;
  target->transform.SetPosition({0, 0, 0});
  world.Frame(kDt);
  ExpectVecNear(CamPos(), {0, 0, -10});  // the first placement after enabling is a cut

  target->transform.SetPosition({6, 0, 0});
  world.Frame(kDt);
  // Exponential easing with followDamping as the time constant: k = 1 - exp(-1/30), about 0.033,
  // so the first frame covers about 0.197 of the 6 units.
  const float k = 1 - std::exp(-kDt / 0.5f);
  ExpectVecNear(CamPos(), {6 * k, 0, -10});
  // 600 frames are 10 s, or 20 time constants; what is left of the 6 units is far below the 1e-3
  // tolerance.
  for (int i = 0; i < 600; ++i) world.Frame(kDt);
  ExpectVecNear(CamPos(), {6, 0, -10}, 1e-3f);

  // No frame runs while the driver is off, so the cut has to come from enabling itself, not from a
  // frame that saw it disabled.
  driver->SetEnabled(false);
  target->transform.SetPosition({-20, 0, 0});
  driver->SetEnabled(true);  // re-enabled: cut again
  world.Frame(kDt);
  ExpectVecNear(CamPos(), {-20, 0, -10});
}

TEST_F(VirtualCameraTest, BindingModeIsDeclaredForContent) {
  const FieldInfo* f = TypeOf<VirtualCamera>().FindField("bindingMode");
  ASSERT_NE(f, nullptr);
  test::NullFieldReader r;
  // f->In(rig) gives the field's place inside this rig, so the read writes straight into it.
  EXPECT_TRUE(f->read(Json("targetHeading"), f->In(rig), r));
  EXPECT_EQ(rig->bindingMode, FollowBinding::TargetHeading);
  EXPECT_FALSE(f->read(Json("sideways"), f->In(rig), r));
  EXPECT_EQ(r.Last(), "expected one of: worldSpace, targetHeading");
  for (const char* name : {"follow", "lookAt", "followOffset", "aimOffset", "followDamping", "aimDamping", "priority"})
    EXPECT_NE(TypeOf<VirtualCamera>().FindField(name), nullptr) << name;
}

}  // namespace
}  // namespace tf
