// Cloning: deep copies of declared fields, remapped inner references, kept outer ones, placement.
#include <gtest/gtest.h>

#include <array>

#include "bench/alloc_counter.h"
#include "platform/core/pool_containers.h"
#include "tests/core/core_test_types.h"

namespace tf {
namespace {

using test::Holder;

// The template has one child, so references can point at the child, at a component on it, or at an
// object outside the tree. The clone is then checked for which of them moved to its own copies.
TEST(Clone, CopiesFieldsRemapsInnerReferencesAndKeepsOuterOnes) {
  World w;
  SceneObject* outside = w.CreateObject("outside");
  SceneObject* tmpl = w.MakeTemplate("enemy");
  SceneObject* head = w.CreateObject("head", tmpl);
  auto* body = w.AddComponent<Holder>(*tmpl);
  auto* headHolder = w.AddComponent<Holder>(*head);
  body->number = 5;
  body->speed = 2.5f;
  body->text = "grunt";
  body->offset = {1, 2, 3};
  body->list = {1, 2, 3};
  body->payload = {7, "seven"};
  body->object = head;      // inside: remapped
  body->peer = headHolder;  // inside: remapped
  // One inner and one outer reference in the same list: remapping is decided for each element, not
  // for the list as a whole.
  body->objects = {Ref<SceneObject>(head), Ref<SceneObject>(outside)};
  body->onHit.target = Ref<Component>(headHolder);
  body->onHit.method = TypeOf<Holder>().FindMethod("Hit");
  headHolder->object = outside;  // outside: kept

  SceneObject* c = w.Clone(*tmpl);
  auto* cb = c->GetComponent<Holder>();
  SceneObject* ch = c->Child(0);
  // The child's copy must exist before its component is read, and the later checks compare against
  // both.
  ASSERT_NE(ch, nullptr);
  auto* chh = ch->GetComponent<Holder>();
  EXPECT_NE(cb, body);
  EXPECT_EQ(cb->number, 5);
  EXPECT_EQ(cb->speed, 2.5f);
  EXPECT_EQ(cb->text, "grunt");
  EXPECT_EQ(cb->offset, Vec3(1, 2, 3));
  EXPECT_EQ(cb->list, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(cb->payload.count, 7);
  EXPECT_EQ(cb->payload.label, "seven");
  EXPECT_EQ(cb->object.Get(), ch);
  EXPECT_EQ(cb->peer.Get(), chh);
  EXPECT_EQ(cb->objects[0].Get(), ch);
  EXPECT_EQ(cb->objects[1].Get(), outside);
  EXPECT_EQ(chh->object.Get(), outside);
  EXPECT_FALSE(c->IsTemplate());
  EXPECT_TRUE(c->ActiveInHierarchy());
  // The remapped event reaches the clone's own component, not the template's.
  cb->onHit.Invoke();
  EXPECT_EQ(chh->hits, 1);
  EXPECT_EQ(headHolder->hits, 0);
}

// Clone reads the template's fields at the moment of the call: the first copy keeps 3 after the
// template changes to 9, and the second starts with 9.
TEST(Clone, AValueWrittenIntoTheTemplateBeforeCloningIsWhatTheCloneStartsWith) {
  World w;
  SceneObject* tmpl = w.MakeTemplate("stickman");
  auto* h = w.AddComponent<Holder>(*tmpl);
  h->number = 3;
  SceneObject* first = w.Clone(*tmpl);
  h->number = 9;
  SceneObject* second = w.Clone(*tmpl);
  EXPECT_EQ(first->GetComponent<Holder>()->number, 3);
  EXPECT_EQ(second->GetComponent<Holder>()->number, 9);
}

TEST(Clone, PlacementUnderAParentOrAtAWorldPose) {
  World w;
  SceneObject* parent = w.CreateObject("group");
  parent->transform.SetLocalPosition({10, 0, 0});
  SceneObject* tmpl = w.MakeTemplate("t");
  tmpl->transform.SetLocalPosition({0.5f, 0, 0});
  // With only a parent given, the template's local position is kept and read relative to that
  // parent: 10 + 0.5 gives 10.5 in the world.
  SceneObject* kept = w.Clone(*tmpl, parent);
  EXPECT_EQ(kept->Parent(), parent);
  EXPECT_EQ(kept->transform.LocalPosition(), Vec3(0.5f, 0, 0));
  EXPECT_EQ(kept->transform.Position(), Vec3(10.5f, 0, 0));
  // Here the pose is in world space and replaces the template's own offset. The parent stands at x
  // = 10, so the clone's local x has to come out as -9 for its world x to be 1.
  SceneObject* placed = w.Clone(*tmpl, Vec3{1, 2, 3}, QuatFromEuler({0, 90, 0}), parent);
  EXPECT_NEAR(glm::distance(placed->transform.Position(), Vec3(1, 2, 3)), 0, 1e-5);
  // A quarter turn about y takes forward from +z to +x; the tolerance absorbs the rounding of the
  // rotation.
  EXPECT_NEAR(glm::distance(placed->transform.Forward(), Vec3(1, 0, 0)), 0, 1e-5);
}

TEST(Clone, InactiveTemplateChildStaysInactiveInTheClone) {
  World w;
  SceneObject* tmpl = w.MakeTemplate("t");
  SceneObject* fx = w.CreateObject("fx", tmpl);
  // The switch is on the child itself, so the clone's root is active while its child is off by its
  // own flag, not through a parent.
  fx->SetActive(false);
  SceneObject* c = w.Clone(*tmpl);
  EXPECT_TRUE(c->ActiveInHierarchy());
  EXPECT_FALSE(c->Child(0)->ActiveSelf());
  EXPECT_FALSE(c->Child(0)->ActiveInHierarchy());
}

TEST(SceneEvents, InvokeRegisteredMethodsWithTheirArgumentAndSkipDeadTargets) {
  World w;
  SceneObject* o = w.CreateObject("o");
  auto* h = w.AddComponent<Holder>(*o);
  SceneEvent e;
  e.target = Ref<Component>(h);
  e.method = TypeOf<Holder>().FindMethod("HitWith");
  ASSERT_NE(e.method, nullptr);
  EXPECT_EQ(e.method->arg, ArgKind::Int);
  e.arg.kind = ArgKind::Int;
  e.arg.i = 42;
  e.Invoke();
  EXPECT_EQ(h->lastArg, 42);
  // Destroy only asks for the removal and the frame carries it out, so the frame has to run before
  // the second Invoke can meet a dead target.
  w.Destroy(o);
  w.Frame(1.0f / 60);
  e.Invoke();  // the target is gone: nothing happens
  EXPECT_EQ(TypeOf<Holder>().FindMethod("Missing"), nullptr);
}


// A clone's pooled data: fields copied from the template, and storage its creation step makes.
struct Stocked : Component {
  TF_COMPONENT(Stocked, Component)
 public:
  // Shared by all instances, the template's included, so each test sets it back to 0 before it
  // counts.
  static inline int created = 0;
  PoolString label;
  PoolVector<int> marks;
  PoolVector<double> storage;
  static constexpr std::size_t kStorage = 1530;  // 12,240 bytes: a block size of its own
  void OnCreate() override {
    ++created;
    MakeStorage();
  }
  // Kept apart from OnCreate so that the storage can be made without counting a creation; the
  // reserve test expects blocks in the pool while created is still 0.
  void MakeStorage() override { storage.assign(kStorage, 0.0); }
  // storage is not declared, so it is not copied from the template; each clone gets it from its
  // own OnCreate.
  static void Declare(TypeBuilder<Stocked>& t) {
    t.Field("label", &Stocked::label);
    t.Field("marks", &Stocked::marks);
  }
};

TEST(Clone, ReservedClonesReachNoHeapAndTheReserveRunsNoStepAndSpendsNoObject) {
  World w;
  SceneObject* tmpl = w.MakeTemplate("enemy");
  SceneObject* head = w.CreateObject("head", tmpl);
  // Text of this length needs a block of its own, so copying the label also has to be covered by
  // the reserve.
  w.AddComponent<Stocked>(*tmpl)->label = "a label longer than the short-string buffer";
  w.AddComponent<Stocked>(*head)->marks = {1, 2, 3, 4, 5, 6, 7, 8};
  SceneObject* spawner = w.CreateObject("spawner");
  constexpr std::size_t kClones = 12;
  const std::size_t storageBytes = Stocked::kStorage * sizeof(double);
  // Among the roots, then under a parent; the first set of clones stays alive.
  for (SceneObject* parent : {static_cast<SceneObject*>(nullptr), spawner}) {
    SCOPED_TRACE(parent ? "under a parent" : "among the roots");
    // Precondition: if the pool already had 24 free blocks of this size, the check after the
    // reserve would pass without the reserve doing anything. In the second round the first 12
    // clones still hold theirs.
    ASSERT_LT(PoolAllocator::Available(storageBytes), 2 * kClones) << "the fixture needs a block size the pool is short of";
    Stocked::created = 0;
    const std::size_t live = HandleTable::LiveCount();
    const std::size_t templates = w.TemplateStore().ChildCount();
    const std::size_t roots = w.Roots().size();
    w.ReserveClones(*tmpl, kClones, parent);
    EXPECT_EQ(Stocked::created, 0) << "no creation step runs for the reserve";
    // Handles, templates and roots are back at their earlier counts, so whatever the reserve made
    // in order to measure is gone when it returns.
    EXPECT_EQ(HandleTable::LiveCount(), live);
    EXPECT_EQ(w.TemplateStore().ChildCount(), templates);
    EXPECT_EQ(w.Roots().size(), roots);
    // Two Stocked components per clone, on the root and on the head, each with one storage block:
    // 2 * 12 = 24 blocks.
    EXPECT_GE(PoolAllocator::Available(storageBytes), 2 * kClones);

    const std::size_t before = bench::AllocationCount();
    // A fixed array, so that keeping the clones adds no heap allocation of its own to the count.
    std::array<SceneObject*, kClones> clones{};
    for (SceneObject*& c : clones) c = w.Clone(*tmpl, parent);
    SceneObject* last = clones.back();
    EXPECT_EQ(bench::AllocationCount() - before, 0u);
    // Their removal is asked for without the heap either (the first set is taken back later).
    if (!parent) {
      const std::size_t asked = bench::AllocationCount();
      // The delay of 10 is never reached because no frame runs in this test, so these clones stay
      // alive through the second round.
      for (SceneObject* c : clones) w.Destroy(c, 10);
      EXPECT_EQ(bench::AllocationCount() - asked, 0u);
    }
    EXPECT_EQ(Stocked::created, static_cast<int>(2 * kClones));
    const auto* copy = last->Child(0)->GetComponent<Stocked>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->marks.size(), 8u) << "the clones still copy their template";
    EXPECT_EQ(copy->storage.size(), Stocked::kStorage);
  }
  // Only the second round clones under the spawner; the first 12 are among the roots.
  EXPECT_EQ(spawner->ChildCount(), kClones);
}


TEST(Clone, AReserveInsideALoadLeavesNothingOfItsMeasuringCloneForTheLoadsEnd) {
  World w;
  SceneObject* tmpl = w.MakeTemplate("enemy");
  w.AddComponent<Stocked>(*tmpl);
  // Reset after the template is set up, so that only what happens from the load onwards is
  // counted.
  Stocked::created = 0;
  w.BeginLoad();
  SceneObject* loaded = w.CreateObject("loaded");
  w.AddComponent<Stocked>(*loaded);
  // Called between BeginLoad and EndLoad, while creation steps are being held back: a component of
  // the measuring clone left in that queue would be created at the end and make the count 2 or
  // more.
  w.ReserveClones(*tmpl, 4);
  w.EndLoad();  // would reach the removed probe's components if they were still waiting
  EXPECT_EQ(Stocked::created, 1) << "only the loaded object's component is created";
}

}  // namespace
}  // namespace tf
