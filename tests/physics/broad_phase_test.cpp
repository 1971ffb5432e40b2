// The broad phase against a plain scan of every collider: same answers for rays and overlaps, and
// the same trigger contacts in the same order, in crowded, moving scenes small and large and while
// a scene grows past the size the broad phase scans and shrinks back; the tree stays well formed
// and shallow.
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "platform/core/check.h"
#include "platform/physics/collider_set.h"
#include "platform/physics/slot_scan.h"
#include "tests/physics/physics_fixture.h"

namespace tf::test {
namespace {

// Counts its contacts and writes each into a shared log as (self, other).
struct Counter : Component {
  TF_COMPONENT(Counter, Component)
  int contacts = 0;
  int index = 0;
  std::vector<std::pair<int, int>>* log = nullptr;
  void OnTriggerContact(Collider& other) override {
    ++contacts;
    if (log) log->push_back({index, other.Owner().GetComponent<Counter>()->index});
  }
};

struct Wander : Component {
  TF_COMPONENT(Wander, Component)
  Vec3 perStep{0};
  void OnPhysicsStep() override { GetTransform().Translate(perStep); }
};

// A road-like scatter of every shape kind, some turned, scaled, triggers or on other layers.
class Crowd {
 public:
  // Spread along `length` metres of road.
  Crowd(PhysicsScene& s, unsigned seed, int count, float length = 200) : s_(s), rng_(seed), length_(length) {
    for (int i = 0; i < count; ++i) Spawn(i);
  }
  float U(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  float Length() const { return length_; }
  std::vector<Collider*> colliders;
  std::vector<std::pair<int, int>> log;

 private:
  void Spawn(int i) {
    SceneObject* o = s_.Object({U(-6, 6), U(0, 3), U(0, length_)}, static_cast<int>(U(0, 4)));
    o->transform.SetLocalEuler({U(0, 360), U(0, 360), U(0, 360)});
    if (i % 4 == 0) o->transform.SetLocalScale({U(0.5f, 2), U(0.5f, 2), U(0.5f, 2)});
    const bool trigger = i % 5 == 0;
    Collider* c = nullptr;
    switch (i % 3) {
      case 0: c = s_.Add<BoxCollider>(*o, [&](BoxCollider& b) { b.size = {U(0.1f, 3), U(0.1f, 2), U(0.1f, 3)}; }); break;
      case 1: c = s_.Add<SphereCollider>(*o, [&](SphereCollider& b) { b.radius = U(0.05f, 1); }); break;
      case 2:
        c = s_.Add<CapsuleCollider>(*o, [&](CapsuleCollider& b) {
          b.radius = U(0.1f, 0.6f);
          b.height = U(0.2f, 3);
          b.direction = static_cast<CapsuleDirection>(i % 3);
        });
        break;
    }
    c->isTrigger = trigger;
    Counter* counter = c->Owner().GetWorld().AddComponent<Counter>(*o);
    counter->index = i;
    counter->log = &log;
    if (i % 2) s_.world.AddComponent<Wander>(*o)->perStep = {U(-0.05f, 0.05f), 0, U(-0.6f, 0.6f)};
    colliders.push_back(c);
  }
  PhysicsScene& s_;
  std::mt19937 rng_;
  float length_;
};

void CompareQueries(PhysicsScene& s, Crowd& crowd, int rays) {
  for (int i = 0; i < rays; ++i) {
    const Vec3 origin{crowd.U(-8, 8), crowd.U(-1, 6), crowd.U(-10, crowd.Length() + 10)};
    const Vec3 dir{crowd.U(-1, 1), crowd.U(-1, 1), crowd.U(-1, 1)};
    const float length = i % 3 ? crowd.U(0.5f, 20) : 500;
    const LayerMask mask{i % 4 ? 0xffffffffu : 0x5u};
    const TriggerQuery q = i % 2 ? TriggerQuery::UseGlobal : TriggerQuery::Ignore;
    RaycastHit tree, scan;
    s.physics.SetBruteForce(false);
    const bool a = s.physics.Raycast(origin, dir, length, mask, tree, q);
    s.physics.SetBruteForce(true);
    const bool b = s.physics.Raycast(origin, dir, length, mask, scan, q);
    ASSERT_EQ(a, b) << "ray " << i;
    if (a) {
      ASSERT_NEAR(tree.distance, scan.distance, 1e-4f) << "ray " << i;
    }
    const Vec3 c{crowd.U(-6, 6), crowd.U(0, 3), crowd.U(0, crowd.Length())};
    const float r = crowd.U(0.1f, 2);
    std::vector<Collider*> fromTree, fromScan;
    s.physics.SetBruteForce(false);
    s.physics.OverlapSphere(c, r, mask, fromTree, q);
    const bool anyTree = s.physics.CheckSphere(c, r, mask, q);
    s.physics.SetBruteForce(true);
    s.physics.OverlapSphere(c, r, mask, fromScan, q);
    const bool anyScan = s.physics.CheckSphere(c, r, mask, q);
    std::sort(fromTree.begin(), fromTree.end());
    std::sort(fromScan.begin(), fromScan.end());
    ASSERT_EQ(fromTree, fromScan) << "sphere " << i;
    ASSERT_EQ(anyTree, anyScan);
    ASSERT_EQ(anyTree, !fromTree.empty());
  }
  s.physics.SetBruteForce(false);
}

// Rays, sphere checks and overlaps: the same answers as the full scan, in a scene small enough to be
// scanned and one large enough for the trees, while things move and switch off and on.
TEST(PhysicsBroadPhase, QueriesAnswerAsAFullScanDoes) {
  for (const int count : {60, 400}) {
    PhysicsScene s;
    Crowd crowd(s, 7, count, static_cast<float>(count) / 2);
    EXPECT_EQ(s.physics.UsesTree(), count > 128);
    CompareQueries(s, crowd, 400);
    if (::testing::Test::HasFatalFailure()) return;
    // Move, switch some off and on again, and ask again.
    for (int round = 0; round < 5; ++round) {
      s.Frames(10);
      for (std::size_t i = round; i < crowd.colliders.size(); i += 7) crowd.colliders[i]->SetEnabled(!crowd.colliders[i]->Enabled());
      s.Frames(1);
      CompareQueries(s, crowd, 100);
      if (::testing::Test::HasFatalFailure()) return;
      if (count > 128) {
        ASSERT_TRUE(s.physics.Tree().Validate());
        ASSERT_TRUE(s.physics.TriggerTree().Validate());
      }
    }
    if (count > 128) {
      // Every collider is in one of the two trees, and each tree stays balanced.
      EXPECT_EQ(s.physics.Tree().LeafCount() + s.physics.TriggerTree().LeafCount(), s.physics.ColliderCount());
      for (const DynamicTree* tree : {&s.physics.Tree(), &s.physics.TriggerTree()}) {
        const int n = tree->LeafCount();
        ASSERT_GT(n, 0);
        EXPECT_LE(tree->Height(), static_cast<int>(2 * std::log2(n)) + 2);
      }
    }
  }
  // Between two steps: one switched off and on again (waiting for the query tree), then under the
  // scanned size and past it again.
  PhysicsScene s;
  Crowd crowd(s, 9, 140, 70);
  s.Frames(1);
  ASSERT_TRUE(s.physics.UsesTree());
  auto enable = [&](int from, int to, bool on) {
    for (int i = from; i < to; ++i) crowd.colliders[static_cast<std::size_t>(i)]->SetEnabled(on);
  };
  enable(5, 6, false);
  enable(5, 6, true);
  enable(30, 140, false);
  ASSERT_FALSE(s.physics.UsesTree());
  enable(30, 140, true);
  ASSERT_TRUE(s.physics.UsesTree());
  std::vector<Collider*> found;  // the one that waited is found once
  s.physics.OverlapSphere(crowd.colliders[5]->Owner().transform.Position(), 0.01f, LayerMask::All(), found,
                          TriggerQuery::Collide);
  EXPECT_EQ(std::count(found.begin(), found.end(), crowd.colliders[5]), 1);
  CompareQueries(s, crowd, 200);
}

// Every contact, and the order they come in, must not hang on the broad phase: the scan of a small
// scene and the tree of a large one, and a scene switching between them, give what the full scan
// gives.
TEST(PhysicsBroadPhase, TriggerContactsComeAsFromAFullScanInTheSameOrder) {
  struct Case {
    int count;
    bool growAndShrink;  // switch many on and off: past the scanned size and back
    bool tree;           // the broad phase the scene has at its start
  };
  for (const Case& c : {Case{60, false, false}, Case{300, false, true}, Case{90, true, false}}) {
    std::vector<std::pair<int, int>> logs[2];
    std::vector<bool> usedTree;
    for (int mode = 0; mode < 2; ++mode) {
      PhysicsScene s;
      s.physics.SetBruteForce(mode == 1);
      s.physics.SetLayerCollision(1, 2, false);  // so a collider's layer decides what it meets
      s.physics.SetLayerCollision(3, 3, false);
      // A wide trigger sweeping down the road meets many at once: their order is the query's.
      SceneObject* sweeper = s.Object({0, 1, -4});
      s.Add<BoxCollider>(*sweeper, [](BoxCollider& b) {
        b.size = {14, 4, 3};
        b.isTrigger = true;
      });
      Counter* sweeperLog = s.world.AddComponent<Counter>(*sweeper);
      sweeperLog->index = -1;
      s.world.AddComponent<Wander>(*sweeper)->perStep = {0, 0, 0.4f};
      const int all = c.count + (c.growAndShrink ? 110 : 0);
      Crowd crowd(s, 11, all, static_cast<float>(all) * 0.6f);
      sweeperLog->log = &crowd.log;
      if (c.growAndShrink)
        for (std::size_t i = c.count; i < crowd.colliders.size(); ++i) crowd.colliders[i]->SetEnabled(false);
      if (mode == 0) {
        EXPECT_EQ(s.physics.UsesTree(), c.tree) << c.count;
      }
      for (int round = 0; round < 6; ++round) {
        s.Frames(20);
        if (mode == 0) usedTree.push_back(s.physics.UsesTree());

        // Some change layer, some turn from solid to trigger or back.
        for (std::size_t i = round; i < crowd.colliders.size(); i += 9) {
          SceneObject& o = crowd.colliders[i]->Owner();
          o.SetLayer((o.Layer() + 1) % 4);
          if (i % 2) crowd.colliders[i]->isTrigger = !crowd.colliders[i]->isTrigger;
        }
        if (!c.growAndShrink) continue;
        // On: 200 in use, the tree; off again: 90, the scan; the slots freed lie among those in use.
        for (std::size_t i = round % 2 ? 0 : c.count; i < crowd.colliders.size(); i += round % 2 ? 3 : 1)
          crowd.colliders[i]->SetEnabled(round % 2 == 0 || i >= static_cast<std::size_t>(c.count));
        if (mode == 0) CompareQueries(s, crowd, 40);  // the game's queries right after a switch
        if (::testing::Test::HasFatalFailure()) return;
      }
      logs[mode] = crowd.log;
    }
    EXPECT_GT(logs[0].size(), 50u) << c.count;  // the scene really is busy
    EXPECT_EQ(logs[0], logs[1]) << c.count;
    if (c.growAndShrink) {
      EXPECT_NE(std::count(usedTree.begin(), usedTree.end(), true), 0);
      EXPECT_NE(std::count(usedTree.begin(), usedTree.end(), false), 0);
    }
  }
}

// A trigger switched off and on again among many colliders leaves nothing of itself behind: a solid
// passing through it meets it once, in the scan as in the tree.
TEST(PhysicsBroadPhase, ATriggerSwitchedOffAndOnIsMetOnce) {
  for (const int others : {10, 200}) {
    PhysicsScene s;
    BoxCollider* trigger = s.Box({0, 0, 0}, {2, 2, 2}, 0, true);  // the first slot and the first trigger
    Counter* counter = s.world.AddComponent<Counter>(trigger->Owner());
    for (int i = 0; i < others; ++i) s.Sphere({static_cast<float>(i % 10) * 3, -50, static_cast<float>(i / 10) * 3}, 1, 0, i % 2 == 0);
    s.Frames(1);
    ASSERT_EQ(s.physics.UsesTree(), others > 128);
    trigger->SetEnabled(false);
    s.Frames(1);
    trigger->SetEnabled(true);
    SceneObject* mover = s.Object({0, 0, -6});
    s.Add<SphereCollider>(*mover, [](SphereCollider& c) { c.radius = 0.5f; });
    s.world.AddComponent<Wander>(*mover)->perStep = {0, 0, 0.25f};
    s.Frames(60);  // from z = -6 through the box to beyond it
    EXPECT_GT(mover->transform.Position().z, 3);
    EXPECT_EQ(counter->contacts, 1) << others << " others";
  }
}

// Boxes that only share a face, an edge or a corner touch, for the scan as for the tree; a box with
// a NaN is never found by the scan and hides none of its neighbours.
TEST(PhysicsBroadPhase, BoxesMeetingAtAFaceOrCornerTouch) {
  const float nan = std::nanf("");
  const PhysicsAabb boxes[] = {
      {{1, 0, 0}, {2, 1, 1}},                          // beyond +x
      {{-1, 1, -1}, {0, 2, 0}},                        // above, beside -z
      {{-1, -1, 1}, {0, 0, 2}},                        // beyond +z, below
      {{1.001f, 1.001f, 1.001f}, {2, 2, 2}},           // a hair away
      {{nan, 0, 0}, {1, 1, 1}},                        // broken
      {{0.2f, 0.2f, 0.2f}, {0.4f, 0.4f, 0.4f}},        // inside, next to the broken one
  };
  DynamicTree tree;
  SlotScan scan;
  scan.Resize(6);
  for (int i = 0; i < 6; ++i) {
    if (i != 4) tree.CreateLeaf(boxes[i], i, 1, false);  // a NaN spoils a tree's unions: kept out of it
    scan.Set(i, boxes[i], 1, false);
  }
  const PhysicsAabb box{{0, 0, 0}, {1, 1, 1}};
  std::vector<int> scanned, walked;
  scan.Query(box, 1, LeafFilter::All, [&](int slot) { scanned.push_back(slot); return true; });
  tree.Query(box, 1, LeafFilter::All, [&](int user) { walked.push_back(user); return true; });
  EXPECT_EQ(scanned, (std::vector<int>{0, 1, 2, 5}));  // in slot order
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked, scanned);
  // Stopping early stops at the first.
  int first = -1, calls = 0;
  scan.Query(box, 1, LeafFilter::All, [&](int slot) { first = slot; ++calls; return false; });
  EXPECT_EQ(first, 0);
  EXPECT_EQ(calls, 1);
}

// A slot outside the arrays is a fault of the caller: checked builds stop there.
TEST(PhysicsBroadPhase, SlotsOutOfRangeAbortWhenChecked) {
  if (!kChecks) GTEST_SKIP() << "checks are off in this build (on in the debug and sanitizer presets)";
  struct Case {
    const char* what;
    std::function<void()> fault;
    const char* message;
  };
  const PhysicsAabb box{{0, 0, 0}, {1, 1, 1}};
  const Case cases[] = {
      {"collider slot 0 of none", [] { (void)ColliderSet().At(0); }, "collider slot out of range"},
      {"collider slot -1", [] { (void)ColliderSet().At(-1); }, "collider slot out of range"},
      {"id of collider slot 3 of none", [] { (void)ColliderSet().IdOf(3); }, "collider slot out of range"},
      {"removing collider slot 0 of none", [] { ColliderSet().Remove(0); }, "collider slot out of range"},
      {"scan box past the end",
       [] {
         SlotScan s;
         s.Resize(6);
         (void)s.Box(s.Slots());
       },
       "broad-phase slot out of range"},
      {"scan set at -1",
       [&] {
         SlotScan s;
         s.Resize(6);
         s.Set(-1, box, 1, false);
       },
       "broad-phase slot out of range"},
      {"scan box set in an empty scan", [&] { SlotScan().SetBox(0, box); }, "broad-phase slot out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DEATH(c.fault(), c.message);
  }
  // The last slot of the last block is in range.
  SlotScan s;
  s.Resize(6);
  s.Set(s.Slots() - 1, box, 1, false);
  EXPECT_EQ(s.Box(s.Slots() - 1).max.x, 1.0f);
}

}  // namespace
}  // namespace tf::test
