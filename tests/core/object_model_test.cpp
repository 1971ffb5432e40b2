// Scene objects: transforms, hierarchy, activation, finding, handles and removal.
#include <gtest/gtest.h>

#include "tests/core/core_test_types.h"

namespace tf {
namespace {

using test::Holder;
using test::Journal;
using test::Recorder;

// Builds small object trees in a World and checks what their transforms, active flags, searches
// and handles report. Each test owns its World, so no objects carry over, but the Recorder's
// Journal is shared, and tests that compare it clear it first. Transform, parent and active
// changes are read back at once. Component updates and removals show only after w.Frame, so those
// tests step a frame before checking.
constexpr float kDt = 1.0f / 60;

// The tolerance is absolute and applies per axis, so a failure names the axis that is off. EXPECT
// rather than ASSERT lets the remaining axes and checks still run.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, WorldFollowsParentPositionRotationAndScale) {
  World w;
  SceneObject* parent = w.CreateObject("parent");
  SceneObject* child = w.CreateObject("child", parent);
  parent->transform.SetLocalPlacement({10, 0, 0}, QuatFromEuler({0, 90, 0}), Vec3(2));
  child->transform.SetLocalPosition({0, 0, 1});
  // Yaw 90 turns forward (+z) to +x; scale 2 doubles the offset.
  ExpectNear(child->transform.Position(), {12, 0, 0});
  ExpectNear(child->transform.Forward(), {1, 0, 0});
  ExpectNear(child->transform.LossyScale(), {2, 2, 2});
  // A world position is turned back into the parent's space. The offset from the parent is (0, 5,
  // 0), yaw leaves y alone, and dividing by scale 2 gives 2.5.
  child->transform.SetPosition({10, 5, 0});
  ExpectNear(child->transform.LocalPosition(), {0, 2.5f, 0});
}

TEST(Transform, ReparentKeepsWorldPlacementOrLocalPlacement) {
  World w;
  SceneObject* a = w.CreateObject("a");
  SceneObject* b = w.CreateObject("b");
  SceneObject* c = w.CreateObject("c");
  a->transform.SetLocalPosition({1, 2, 3});
  b->transform.SetLocalPlacement({-5, 0, 0}, QuatFromEuler({0, 45, 0}), Vec3(3));
  c->transform.SetLocalPosition({1, 1, 1});

  // With true the world position stays and the local one is recomputed. Under b the offset (6, 1,
  // 1) is unturned and divided by 3, so local y becomes 1/3.
  c->transform.SetParent(&b->transform, true);
  ExpectNear(c->transform.Position(), {1, 1, 1});
  const Vec3 localUnderB = c->transform.LocalPosition();
  EXPECT_GT(glm::length(localUnderB - Vec3(1, 1, 1)), 0.1f);  // b is moved, turned and scaled
  // With false the local numbers stay and the world position moves. Since a has only a
  // translation, the new world position is a plain sum.
  c->transform.SetParent(&a->transform, false);
  ExpectNear(c->transform.LocalPosition(), localUnderB);
  ExpectNear(c->transform.Position(), a->transform.Position() + localUnderB);
  EXPECT_EQ(c->Parent(), a);
  EXPECT_EQ(b->ChildCount(), 0u);
  // A root that gains a parent leaves the root list, and comes back when it loses it.
  EXPECT_EQ(w.Roots().size(), 2u);
  c->transform.SetParent(nullptr, true);
  EXPECT_EQ(w.Roots().size(), 3u);
}

TEST(Transform, ChildrenKeepOrderAndIndexOutOfRangeIsNull) {
  World w;
  SceneObject* p = w.CreateObject("p");
  SceneObject* c0 = w.CreateObject("c0", p);
  SceneObject* c1 = w.CreateObject("c1", p);
  SceneObject* c2 = w.CreateObject("c2", p);
  EXPECT_EQ(p->Child(0), c0);
  EXPECT_EQ(p->Child(2), c2);
  EXPECT_EQ(p->Child(3), nullptr);
  // Moving c2 to the front shifts the others back, giving c2, c0, c1, so c1 goes from index 1 to 2
  // without being touched.
  c2->transform.SetSiblingIndex(0);
  EXPECT_EQ(p->Child(0), c2);
  EXPECT_EQ(p->Child(1), c0);
  EXPECT_EQ(c1->transform.SiblingIndex(), 2);
}

TEST(Transform, EulerRoundTripsAndLookAtFacesTarget) {
  // Angles are compared as rotations because different Euler triples can describe the same one. A
  // quaternion and its negative are also the same rotation, hence the absolute value of the dot
  // product.
  for (const Vec3 e : {Vec3{0, 0, 0}, Vec3{30, 0, 0}, Vec3{0, 120, 0}, Vec3{10, 200, 30}, Vec3{0, 0, 350}}) {
    const Quat q = QuatFromEuler(e);
    const Quat back = QuatFromEuler(EulerFromQuat(q));
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
  }
  World w;
  SceneObject* o = w.CreateObject("o");
  o->transform.SetPosition({1, 0, 1});
  o->transform.LookAt({1, 0, 11});
  ExpectNear(o->transform.Forward(), {0, 0, 1});
  // LookAt takes a world point, not a direction: from (1, 0, 1) to (-9, 0, 1) is (-10, 0, 0),
  // which normalizes to -x.
  o->transform.LookAt({-9, 0, 1});
  ExpectNear(o->transform.Forward(), {-1, 0, 0});
  ExpectNear(o->transform.Up(), {0, 1, 0});
}

TEST(Activation, ParentDeactivationReachesTheWholeHierarchy) {
  World w;
  Journal().clear();
  SceneObject* p = w.CreateObject("p");
  SceneObject* c = w.CreateObject("c", p);
  auto* rc = w.AddComponent<Recorder>(*c);
  w.Frame(kDt);
  EXPECT_EQ(rc->frames, 1);
  p->SetActive(false);
  // The child's own flag is untouched by its parent. Only the combined state changes, which is why
  // it can come back by itself when the parent does.
  EXPECT_TRUE(c->ActiveSelf());
  EXPECT_FALSE(c->ActiveInHierarchy());
  w.Frame(kDt);
  EXPECT_EQ(rc->frames, 1);
  p->SetActive(true);
  w.Frame(kDt);
  EXPECT_EQ(rc->frames, 2);
  // Create and first happen once in a component's life, while disable and enable repeat with each
  // switch of the hierarchy.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"c.create", "c.enable", "c.first", "c.disable", "c.enable"}));
}

TEST(Activation, SwitchingOnAnObjectUnderAnInactiveParentWakesNothingBelowIt) {
  World w;
  Journal().clear();
  SceneObject* p = w.CreateObject("p");
  SceneObject* mid = w.CreateObject("mid", p);
  SceneObject* leaf = w.CreateObject("leaf", mid);
  w.AddComponent<Recorder>(*leaf);
  p->SetActive(false);
  mid->SetActive(false);
  // Drops the create, enable and disable entries of the setup, so what follows shows only the
  // effect of switching mid and then p back on.
  Journal().clear();
  mid->SetActive(true);  // its parent is still off
  EXPECT_FALSE(mid->ActiveInHierarchy());
  EXPECT_FALSE(leaf->ActiveInHierarchy());
  EXPECT_TRUE(Journal().empty());
  p->SetActive(true);
  EXPECT_TRUE(leaf->ActiveInHierarchy());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"leaf.enable"}));
}

TEST(Finding, TagsComponentsInChildrenAndParents) {
  World w;
  SceneObject* root = w.CreateObject("root");
  SceneObject* hidden = w.CreateObject("hidden", root);
  SceneObject* shown = w.CreateObject("shown", root);
  SceneObject* leaf = w.CreateObject("leaf", shown);
  hidden->SetTag("Enemy");
  leaf->SetTag("Enemy");
  auto* hiddenHolder = w.AddComponent<Holder>(*hidden);
  auto* leafHolder = w.AddComponent<Holder>(*leaf);
  // The hidden object is the first child, so a search that includes inactive objects meets its
  // Holder before the leaf's, and one that skips them must pass over it.
  hidden->SetActive(false);

  EXPECT_EQ(w.FindWithTag("Enemy"), leaf);  // inactive objects are not found by tag
  EXPECT_EQ(w.FindWithTag("nothing"), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Holder>(), leafHolder);
  EXPECT_EQ(root->GetComponentInChildren<Holder>(true), hiddenHolder);
  // The upward search starts at the object itself, so leaf finds its own Holder. It does not look
  // down: shown finds nothing although its child has one.
  EXPECT_EQ(leaf->GetComponentInParent<Holder>(), leafHolder);
  EXPECT_EQ(shown->GetComponentInParent<Holder>(), nullptr);
  std::vector<Holder*> all;
  root->GetComponentsInChildren(all, true);
  EXPECT_EQ(all.size(), 2u);
  // A base type finds derived components.
  auto* early = w.AddComponent<test::EarlyRecorder>(*shown);
  EXPECT_EQ(shown->GetComponent<Recorder>(), early);
}

TEST(Handles, DestroyedTargetsReadAsEmptyAfterTheFrame) {
  World w;
  SceneObject* o = w.CreateObject("o");
  SceneObject* child = w.CreateObject("child", o);
  auto* h = w.AddComponent<Holder>(*child);
  Ref<SceneObject> ro(o);
  Ref<Holder> rh(h);
  // Only the parent is destroyed, yet the child's component handle must empty too, because removal
  // takes the whole subtree.
  w.Destroy(o);
  EXPECT_TRUE(ro);  // removal waits for the end of the frame
  w.Frame(kDt);
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rh);
  EXPECT_TRUE(w.Roots().empty());
  // A recycled object gets a new identity: the old handle stays empty.
  SceneObject* again = w.CreateObject("again");
  EXPECT_FALSE(ro);
  EXPECT_EQ(Ref<SceneObject>(again).Get(), again);
}

TEST(Handles, DelayedDestroyTakesEffectAtTheEndOfTheFrameItFalls) {
  World w;
  SceneObject* o = w.CreateObject("o");
  Ref<SceneObject> r(o);
  w.Destroy(o, 0.1f);
  int frames = 0;
  // The limit of 100 frames turns an object that is never removed into a failed count instead of
  // an endless loop.
  while (r && frames < 100) {
    w.Frame(kDt);
    ++frames;
  }
  EXPECT_EQ(frames, 6);  // 6 frames of 1/60 s make 0.1 s
}

TEST(Handles, DestroyingAComponentLeavesTheObject) {
  World w;
  Journal().clear();
  SceneObject* o = w.CreateObject("o");
  auto* r = w.AddComponent<Recorder>(*o);
  w.Frame(kDt);
  w.Destroy(r);
  // Component removal also waits for a frame; without this step GetComponent could still find the
  // Recorder.
  w.Frame(kDt);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(Journal().back(), "o.destroy");
}

}  // namespace
}  // namespace tf
