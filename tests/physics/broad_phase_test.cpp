// The tree against a plain scan of every collider: same answers for rays, overlaps and trigger
// contacts in a crowded, moving scene; and the tree stays well formed and shallow. A small tree
// scanned instead of walked answers as the walk does, in its order.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/physics/physics_fixture.h"

namespace tf::test {
namespace {

struct Counter : Component {
  TF_COMPONENT(Counter, Component)
  int contacts = 0;
  void OnTriggerContact(Collider&) override { ++contacts; }
};

struct Wander : Component {
  TF_COMPONENT(Wander, Component)
  Vec3 perStep{0};
  void OnPhysicsStep() override { GetTransform().Translate(perStep); }
};

// A road-like scatter of every shape kind, some turned, scaled, triggers or on other layers.
class Crowd {
 public:
  explicit Crowd(PhysicsScene& s, unsigned seed, int count) : s_(s), rng_(seed) {
    for (int i = 0; i < count; ++i) Spawn(i);
  }
  float U(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  std::vector<Collider*> colliders;

 private:
  void Spawn(int i) {
    SceneObject* o = s_.Object({U(-6, 6), U(0, 3), U(0, 200)}, static_cast<int>(U(0, 4)));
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
    c->Owner().GetWorld().AddComponent<Counter>(*o);
    if (i % 2) s_.world.AddComponent<Wander>(*o)->perStep = {U(-0.05f, 0.05f), 0, U(-0.6f, 0.6f)};
    colliders.push_back(c);
  }
  PhysicsScene& s_;
  std::mt19937 rng_;
};

void CompareQueries(PhysicsScene& s, Crowd& crowd, int rays) {
  for (int i = 0; i < rays; ++i) {
    const Vec3 origin{crowd.U(-8, 8), crowd.U(-1, 6), crowd.U(-10, 210)};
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
    const Vec3 c{crowd.U(-6, 6), crowd.U(0, 3), crowd.U(0, 200)};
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

TEST(PhysicsBroadPhase, TreeAnswersAsAFullScanDoes) {
  PhysicsScene s;
  Crowd crowd(s, 7, 400);
  CompareQueries(s, crowd, 400);
  EXPECT_TRUE(s.physics.Tree().Validate());
  // Move, switch some off and on again, and ask again.
  for (int round = 0; round < 5; ++round) {
    s.Frames(10);
    for (std::size_t i = round; i < crowd.colliders.size(); i += 7) crowd.colliders[i]->SetEnabled(!crowd.colliders[i]->Enabled());
    s.Frames(1);
    CompareQueries(s, crowd, 100);
    ASSERT_TRUE(s.physics.Tree().Validate());
  }
  const int n = s.physics.Tree().LeafCount();
  EXPECT_EQ(n, s.physics.ColliderCount());
  EXPECT_LE(s.physics.Tree().Height(), static_cast<int>(2 * std::log2(n)) + 2);
}

TEST(PhysicsBroadPhase, TriggerContactsMatchAFullScan) {
  std::vector<int> counts[2];
  for (int mode = 0; mode < 2; ++mode) {
    PhysicsScene s;
    s.physics.SetBruteForce(mode == 1);
    Crowd crowd(s, 11, 300);
    s.Frames(120);
    for (Collider* c : crowd.colliders) counts[mode].push_back(c->Owner().GetComponent<Counter>()->contacts);
  }
  EXPECT_EQ(counts[0], counts[1]);
  int total = 0;
  for (int c : counts[0]) total += c;
  EXPECT_GT(total, 50);  // the scene really is busy
}

// Leaves of every size (a few road-long), both kinds, several layers; created, moved, relayered
// and destroyed at random while the tree grows past the size up to which it is scanned and
// shrinks back. Every query must list the leaves the walk lists, in the walk's order.
TEST(PhysicsBroadPhase, ScannedTreeAnswersInTheWalksOrder) {
  std::mt19937 rng(3);
  auto u = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto randomBox = [&] {
    const Vec3 c{u(-8, 8), u(-1, 4), u(0, 120)};
    const float r = u(0, 1) < 0.05f ? 80.0f : u(0.05f, 3);
    return PhysicsAabb::Around(c, Vec3(u(0.05f, 3), u(0.05f, 2), r));
  };
  DynamicTree tree;
  std::vector<int> leaves;
  int compared = 0, ordered = 0;
  auto check = [&] {
    for (int q = 0; q < 8; ++q) {
      const PhysicsAabb box = randomBox();
      const std::uint32_t mask = q % 3 ? 0xffffffffu : 0x5u;
      const LeafFilter filter = static_cast<LeafFilter>(q % 3);
      std::vector<int> scanned, walked;
      tree.Query(box, mask, filter, [&](int user) { scanned.push_back(user); return true; });
      tree.Walk(box, mask, filter, [&](int user) { walked.push_back(user); return true; });
      ASSERT_EQ(scanned, walked) << "leaves " << tree.LeafCount();
      // Stopping early stops at the same leaf.
      if (walked.size() >= 2) {
        int first = -1;
        tree.Query(box, mask, filter, [&](int user) { first = user; return false; });
        ASSERT_EQ(first, walked[0]);
        ++ordered;
      }
      ++compared;
    }
  };
  for (int step = 0; step < 3000; ++step) {
    const int target = step < 1500 ? 150 : 20;  // grow past the scanned size, then shrink below it
    const float r = u(0, 1);
    if (leaves.empty() || (static_cast<int>(leaves.size()) < target && r < 0.3f)) {
      const bool trigger = u(0, 1) < 0.3f;
      leaves.push_back(tree.CreateLeaf(randomBox(), static_cast<int>(leaves.size()), 1u << (step % 4), trigger));
    } else if (static_cast<int>(leaves.size()) > target && r < 0.3f) {
      const std::size_t i = static_cast<std::size_t>(u(0, 1) * static_cast<float>(leaves.size())) % leaves.size();
      tree.DestroyLeaf(leaves[i]);
      leaves.erase(leaves.begin() + static_cast<long>(i));
    } else if (r < 0.9f) {
      tree.MoveLeaf(leaves[static_cast<std::size_t>(step) % leaves.size()], randomBox());
    } else {
      tree.SetLeafLayer(leaves[static_cast<std::size_t>(step) % leaves.size()], 1u << (step % 5), u(0, 1) < 0.5f);
    }
    if (step % 10 == 0) {
      ASSERT_TRUE(tree.Validate()) << "step " << step;
      check();
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  EXPECT_GT(ordered, 100);  // many queries had several leaves to put in order
  EXPECT_GT(compared, 2000);
}

// Boxes that only share a face, an edge or a corner touch, for the scan as for the walk.
TEST(PhysicsBroadPhase, BoxesMeetingAtAFaceOrCornerTouch) {
  DynamicTree tree;
  tree.CreateLeaf(PhysicsAabb{{1, 0, 0}, {2, 1, 1}}, 1, 1, false);  // beyond +x
  tree.CreateLeaf(PhysicsAabb{{-1, 1, -1}, {0, 2, 0}}, 2, 1, false);  // above, beside -z
  tree.CreateLeaf(PhysicsAabb{{-1, -1, 1}, {0, 0, 2}}, 3, 1, false);  // beyond +z, below
  tree.CreateLeaf(PhysicsAabb{{1.001f, 1.001f, 1.001f}, {2, 2, 2}}, 4, 1, false);  // a hair away
  const PhysicsAabb box{{0, 0, 0}, {1, 1, 1}};
  std::vector<int> scanned, walked;
  tree.Query(box, 1, LeafFilter::All, [&](int user) { scanned.push_back(user); return true; });
  tree.Walk(box, 1, LeafFilter::All, [&](int user) { walked.push_back(user); return true; });
  std::sort(scanned.begin(), scanned.end());
  EXPECT_EQ(scanned, (std::vector<int>{1, 2, 3}));
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked, scanned);
}

// A NaN in a box spoils the unions above it: the walk then misses a good leaf next to it. The
// scan, which would find that leaf, must answer as the walk does until the NaN is gone.
TEST(PhysicsBroadPhase, NaNBoxesGetTheWalksAnswers) {
  DynamicTree tree;
  const float nan = std::nanf("");
  const int bad = tree.CreateLeaf(PhysicsAabb{{nan, 0, 0}, {1, 1, 1}}, 1, 1, false);
  tree.CreateLeaf(PhysicsAabb::Around({0, 0, 0}, Vec3(0.5f)), 2, 1, false);  // joins the bad one under one parent
  const PhysicsAabb box = PhysicsAabb::Around({0, 0, 0}, Vec3(1));
  auto both = [&] {
    std::vector<int> scanned, walked;
    tree.Query(box, 1, LeafFilter::All, [&](int user) { scanned.push_back(user); return true; });
    tree.Walk(box, 1, LeafFilter::All, [&](int user) { walked.push_back(user); return true; });
    EXPECT_EQ(scanned, walked);
    return walked;
  };
  EXPECT_EQ(both(), std::vector<int>{});  // the spoilt parent hides the good leaf
  tree.MoveLeaf(bad, PhysicsAabb::Around({0, 0, 0.2f}, Vec3(0.5f)));
  EXPECT_EQ(both().size(), 2u);  // mended: both found, scanned again
  EXPECT_TRUE(tree.Validate());
}

}  // namespace
}  // namespace tf::test
