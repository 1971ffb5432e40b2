// Component types as content sees them: registered names, declared fields, cloning, install.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

#include "tests/physics/physics_fixture.h"
#include "tests/support/null_field_reader.h"

namespace tf::test {
namespace {

// The field's own read function parses the JSON and writes through f->In(&c), the place of that
// field inside this capsule, so no world is needed. For "W" it returns false, and the reader's
// last message must list the names that would have been accepted.
TEST(PhysicsTypes, CapsuleDirectionReadsByName) {
  const FieldInfo* f = TypeOf<CapsuleCollider>().FindField("direction");
  ASSERT_NE(f, nullptr);
  CapsuleCollider c;
  NullFieldReader reader;
  EXPECT_TRUE(f->read(Json("Z"), f->In(&c), reader));
  EXPECT_EQ(c.direction, CapsuleDirection::Z);
  EXPECT_FALSE(f->read(Json("W"), f->In(&c), reader));
  EXPECT_NE(reader.Last().find("X, Y, Z"), std::string::npos);
}

TEST_F(PhysicsFixture, ClonesCarryTheirShapesIntoTheWorld) {
  SceneObject* tmpl = world.MakeTemplate("bullet");
  world.BeginLoad();
  auto* s = world.AddComponent<SphereCollider>(*tmpl);
  s->radius = 0.3f;
  s->isTrigger = true;
  auto* b = world.AddComponent<Rigidbody>(*tmpl);
  b->isKinematic = true;
  world.EndLoad();
  // The template already holds an enabled sphere after EndLoad, so a count of 0 shows that it was
  // never registered; only the clone adds one.
  EXPECT_EQ(physics.ColliderCount(), 0);  // templates take no part
  SceneObject* copy = world.Clone(*tmpl, Vec3(0, 0, 5), Quat(1, 0, 0, 0));
  EXPECT_EQ(physics.ColliderCount(), 1);
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 10, LayerMask::All(), hit));
  // The clone stands at z 5 with the copied radius 0.3, so the ray from the origin enters it at 5
  // - 0.3 = 4.7.
  EXPECT_NEAR(hit.distance, 4.7f, 1e-4f);
  EXPECT_EQ(hit.object.Get(), copy);
  EXPECT_EQ(copy->GetComponent<SphereCollider>()->AttachedRigidbody(), copy->GetComponent<Rigidbody>());
  EXPECT_TRUE(copy->GetComponent<Rigidbody>()->isKinematic);
}

TEST(PhysicsTypes, InstallingTwiceKeepsOneWorld) {
  World w;
  PhysicsWorld& a = InstallPhysics(w);
  PhysicsWorld& b = InstallPhysics(w);
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(w.GetModule<PhysicsWorld>(), &a);
}

TEST(PhysicsTypes, CollidersWithoutPhysicsSayItOnce) {
  World w;
  // The capture has to exist before the loop, because the message is logged while the colliders
  // are being added.
  LogCapture log;
  for (int i = 0; i < 3; ++i) w.AddComponent<BoxCollider>(*w.CreateObject("box"));
  // Said once per process (this is the only test without physics), not once per collider.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("physics: collider enabled in a world without physics"), std::string::npos);
  // The object is named "box" and the text matched above has no such word, so this looks for the
  // name of the object in the message.
  EXPECT_NE(log.Lines()[0].find("box"), std::string::npos);
}

}  // namespace
}  // namespace tf::test
