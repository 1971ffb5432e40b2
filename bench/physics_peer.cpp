// Our physics side by side with Bullet's collision world (dynamic-tree broad phase) on the
// benchmarks' level scene: the same colliders mirrored into Bullet, both asked the same rays,
// sphere checks and overlaps, and both stepping the same movers. The two must agree on every
// answer before any time is printed. Each figure alternates ours and Bullet's in rounds and keeps
// each side's best round (the machine is shared); one line per figure:
//
//   ray: ours 164 ns, Bullet 2009 ns, 12.3x
//
//   physics_peer [--rounds N]   (default 7)
#include <btBulletCollisionCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/physics_level.h"
#include "platform/physics/collider.h"
#include "platform/physics/shape_raycast.h"

namespace {

using tf::Vec3;
using namespace tf::bench;

btVector3 Bt(const Vec3& v) { return {v.x, v.y, v.z}; }

// Two worlds disagreeing on an answer makes every figure meaningless: stop.
[[noreturn]] void Disagree(const std::string& what) {
  std::fprintf(stderr, "physics_peer: the worlds disagree: %s\n", what.c_str());
  std::exit(1);
}

// Broad-phase pairs as our step sees them: at least one trigger, layers that collide, not two
// parts of one object.
struct TriggerPairFilter : btOverlapFilterCallback {
  const tf::PhysicsWorld* physics = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    auto* oa = static_cast<btCollisionObject*>(a->m_clientObject);
    auto* ob = static_cast<btCollisionObject*>(b->m_clientObject);
    const bool triggerA = oa->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
    const bool triggerB = ob->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (!triggerA && !triggerB) return false;
    auto* ca = static_cast<tf::Collider*>(oa->getUserPointer());
    auto* cb = static_cast<tf::Collider*>(ob->getUserPointer());
    if (&ca->Owner() == &cb->Owner()) return false;
    return physics->GetLayerCollision(ca->Owner().Layer(), cb->Owner().Layer());
  }
};

// Bullet's mirror of a Level: every enabled collider as a collision object at the place our
// world put it; the movers move by the level's own rule.
struct BulletLevel {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  TriggerPairFilter filter;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  struct Mover {
    btCollisionObject* object;
    tf::Transform* root;  // the level's object that moves (read once, at the start)
    float rootZ, offsetZ;
    bool walker;
  };
  std::vector<Mover> movers;
  const LevelSize size;

  explicit BulletLevel(Level& l) : size(l.size) {
    filter.physics = l.physics;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setForceUpdateAllAabbs(false);  // only the movers' boxes change
    for (tf::Collider* c : l.colliders) {
      if (!c->IsActiveAndEnabled()) continue;
      const tf::WorldShape s = l.physics->ShapeOf(*c);
      btTransform place;
      place.setIdentity();
      place.setOrigin(Bt(s.center));
      switch (s.kind) {
        case tf::ShapeKind::Sphere: shapes.push_back(std::make_unique<btSphereShape>(s.radius)); break;
        case tf::ShapeKind::Capsule: {
          const float half = glm::length(s.halfSegment);
          shapes.push_back(std::make_unique<btCapsuleShape>(s.radius, 2 * half));
          if (half > 0) place.setRotation(btQuaternion(shortestArcQuat(btVector3(0, 1, 0), Bt(s.halfSegment / half))));
          break;
        }
        case tf::ShapeKind::Box: {
          shapes.push_back(std::make_unique<btBoxShape>(Bt(s.half)));
          shapes.back()->setMargin(0);  // sharp edges, as ours
          const glm::mat3& a = s.axes;
          place.setBasis(btMatrix3x3(a[0][0], a[1][0], a[2][0], a[0][1], a[1][1], a[2][1], a[0][2], a[1][2], a[2][2]));
          break;
        }
      }
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shapes.back().get());
      o->setWorldTransform(place);
      o->setUserPointer(c);
      if (c->isTrigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      const int layerBit = 1 << c->Owner().Layer();
      tf::Transform* root = MoverRoot(l, *c);
      if (root) {
        o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        o->setActivationState(DISABLE_DEACTIVATION);
        movers.push_back({o.get(), root, root->Position().z, s.center.z - root->Position().z, IsWalker(l, *root)});
      } else if (c->isTrigger) {
        o->setActivationState(DISABLE_DEACTIVATION);  // its pairs with other static colliders count
      } else {
        o->setActivationState(ISLAND_SLEEPING);  // static: its box is never updated
      }
      world.addCollisionObject(o.get(), layerBit, -1);
      objects.push_back(std::move(o));
    }
    world.updateAabbs();
    world.performDiscreteCollisionDetection();
  }

  static bool IsWalker(Level& l, tf::Transform& t) {
    for (tf::SceneObject* w : l.walkers)
      if (&w->transform == &t) return true;
    return false;
  }
  static tf::Transform* MoverRoot(Level& l, tf::Collider& c) {
    tf::Transform* t = &c.Owner().transform;
    for (; t; t = t->Parent()) {
      if (IsWalker(l, *t)) return t;
      for (tf::SceneObject* b : l.bullets)
        if (&b->transform == t) return t;
    }
    return nullptr;
  }

  // The level's Step, on Bullet's side: the same moves, then overlapping pairs and their contacts.
  void Step() {
    for (Mover& m : movers) {
      if (m.walker) {
        m.rootZ -= 0.1f;
        if (m.rootZ < 20) m.rootZ += size.roadLength - 40;
      } else {
        m.rootZ += 1;
        if (m.rootZ > size.roadLength) m.rootZ = 11;
      }
      btTransform& t = m.object->getWorldTransform();
      t.getOrigin().setZ(m.rootZ + m.offsetZ);
    }
    world.performDiscreteCollisionDetection();
  }

  // Pairs whose shapes touch after the last step. Asked anew of the narrow phase for every pair
  // the broad phase holds: the step's own persistent manifolds keep deep points after the shapes
  // parted.
  int TouchingPairs();
};

// Touches of a shape: the first only (a check), or every collider (an overlap).
struct SphereContacts : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe;  // the shape asked about
  bool firstOnly;
  int found = 0;
  const btCollisionObject* last = nullptr;
  SphereContacts(const btCollisionObject* p, bool first, int mask) : probe(p), firstOnly(first) {
    m_collisionFilterMask = mask;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return !(firstOnly && found) && ContactResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    const btCollisionObject* other = a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
    if (cp.getDistance() <= 0 && other != last) {  // an object's points come together
      last = other;
      ++found;
    }
    return 0;
  }
};

int BulletLevel::TouchingPairs() {
  int n = 0;
  btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    SphereContacts touch(a, true, -1);
    world.contactPairTest(a, b, touch);
    n += touch.found > 0;
  }
  return n;
}

using Clock = std::chrono::steady_clock;

// Runs ours and Bullet's `count` times each per round, alternating; the best ns per run of each.
template <class Ours, class Theirs>
void Compare(const char* name, int rounds, int count, Ours&& ours, Theirs&& theirs) {
  double bestOurs = 1e300, bestTheirs = 1e300;
  for (int r = 0; r < rounds; ++r) {
    auto t0 = Clock::now();
    for (int i = 0; i < count; ++i) ours(i);
    auto t1 = Clock::now();
    for (int i = 0; i < count; ++i) theirs(i);
    auto t2 = Clock::now();
    bestOurs = std::min(bestOurs, std::chrono::duration<double, std::nano>(t1 - t0).count() / count);
    bestTheirs = std::min(bestTheirs, std::chrono::duration<double, std::nano>(t2 - t1).count() / count);
  }
  std::printf("%s: ours %.0f ns, Bullet %.0f ns, %.1fx\n", name, bestOurs, bestTheirs, bestTheirs / bestOurs);
  std::fflush(stdout);
}

constexpr float kRayLength = 500, kProbeRadius = 0.6f;
// Bullet's iterative ray cast stops short of a surface by up to about a thousandth of the shape's
// size (decimetres on the road): hit points may be this far apart across the surface.
constexpr float kTolerance = 0.01f, kRelativeTolerance = 0.0025f;

struct Peer {
  Level& ours;
  BulletLevel theirs;
  Rays rays;
  btSphereShape probeShape{kProbeRadius};
  btCollisionObject probe;
  const int probeMasks[3] = {1 << kObstacle, 1 << kKillZone, 1 << kStickman};
  const tf::LayerMask rayMask{~(1u << tf::Layers::kIgnoreRaycast)};

  explicit Peer(Level& l) : ours(l), theirs(l), rays(l) { probe.setCollisionShape(&probeShape); }

  bool OurRay(int i, tf::RaycastHit& hit) const {
    return ours.physics->Raycast(rays.origins[i & 1023], rays.dirs[i & 1023], kRayLength, rayMask, hit);
  }
  const btCollisionObject* TheirRay(int i, float& distance) {
    const Vec3 from = rays.origins[i & 1023], to = from + rays.dirs[i & 1023] * kRayLength;
    btCollisionWorld::ClosestRayResultCallback cb(Bt(from), Bt(to));
    cb.m_collisionFilterMask = static_cast<int>(rayMask.bits);
    theirs.world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    distance = cb.m_closestHitFraction * kRayLength;
    return cb.hasHit() ? cb.m_collisionObject : nullptr;
  }
  const Vec3& Probe(int i) const { return ours.enemyProbes[static_cast<std::size_t>(i) % ours.enemyProbes.size()]; }
  bool OurCheck(int i) const {
    return ours.physics->CheckSphere(Probe(i), kProbeRadius, tf::LayerMask{static_cast<std::uint32_t>(probeMasks[i % 3])});
  }
  int TheirContacts(int i, bool firstOnly, int mask) {
    btTransform t;
    t.setIdentity();
    t.setOrigin(Bt(Probe(i)));
    probe.setWorldTransform(t);
    SphereContacts cb(&probe, firstOnly, mask);
    theirs.world.contactTest(&probe, cb);
    return cb.found;
  }
  int OurOverlap(int i) const {
    tf::Collider* out[16];
    return ours.physics->OverlapSphere(Probe(i), kProbeRadius, tf::LayerMask::All(), out);
  }

  // Every ray, probe and overlap of the figures, asked of both.
  void CheckQueries() {
    int rayHits = 0;
    float worstGap = 0;
    for (int i = 0; i < 1024; ++i) {
      tf::RaycastHit hit;
      float d = 0;
      const bool mine = OurRay(i, hit);
      const btCollisionObject* other = TheirRay(i, d);
      const std::string which = "ray " + std::to_string(i);
      if (mine != (other != nullptr)) Disagree(which + (mine ? " hits only in ours" : " hits only in Bullet's"));
      if (!mine) continue;
      ++rayHits;
      auto* c = static_cast<tf::Collider*>(other->getUserPointer());
      // Where our collider meets the ray, when Bullet's nearest is another one at the same distance
      // (a rail where it meets the road).
      float ourDistance = hit.distance;
      const tf::WorldShape shape = ours.physics->ShapeOf(*c);
      if (c != hit.collider.Get()) {
        tf::ShapeRayHit alone;
        if (!tf::RaycastShape(shape, rays.origins[i], rays.dirs[i], kRayLength, alone))
          Disagree(which + " hits another collider in Bullet's world");
        ourDistance = alone.distance;
      }
      // A grazing ray stretches the cast's shortfall along itself: the gap is measured across the
      // surface.
      const float across = std::abs((ourDistance - d) * glm::dot(rays.dirs[i], hit.normal));
      const float size = std::max({shape.half.x, shape.half.y, shape.half.z, shape.radius});
      if (across > kTolerance + kRelativeTolerance * size || std::abs(hit.distance - d) > 2)
        Disagree(which + " distance " + std::to_string(hit.distance) + " against " + std::to_string(d));
      worstGap = std::max(worstGap, across);
    }
    int checks = 0, overlaps = 0;
    for (std::size_t i = 0; i < ours.enemyProbes.size() * 3; ++i) {
      const int k = static_cast<int>(i);
      const bool mine = OurCheck(k);
      if (mine != (TheirContacts(k, true, probeMasks[k % 3]) > 0)) Disagree("sphere check " + std::to_string(i));
      checks += mine;
      const int n = OurOverlap(k), m = TheirContacts(k, false, -1);
      if (n != m) Disagree("sphere overlap " + std::to_string(i) + ": " + std::to_string(n) + " against " + std::to_string(m));
      overlaps += n;
    }
    std::printf("agree: %d of 1024 rays hit (hit points at most %.4f apart across the surface), %d of %zu sphere "
                "checks touch, %d colliders in the overlaps\n",
                rayHits, worstGap, checks, ours.enemyProbes.size() * 3, overlaps);
  }
};

// A level's step timed on both; the worlds check their touching pairs after every round.
void CompareSteps(const char* name, Level& level, int rounds) {
  BulletLevel theirs(level);
  constexpr int kSteps = 200;
  double bestOurs = 1e300, bestTheirs = 1e300;
  int pairs = 0;
  for (int r = 0; r < rounds; ++r) {
    auto t0 = Clock::now();
    for (int i = 0; i < kSteps; ++i) level.Step();
    auto t1 = Clock::now();
    for (int i = 0; i < kSteps; ++i) theirs.Step();
    auto t2 = Clock::now();
    bestOurs = std::min(bestOurs, std::chrono::duration<double, std::micro>(t1 - t0).count() / kSteps);
    bestTheirs = std::min(bestTheirs, std::chrono::duration<double, std::micro>(t2 - t1).count() / kSteps);
    const int mine = static_cast<int>(level.physics->TouchingTriggerPairs()), other = theirs.TouchingPairs();
    if (mine != other)
      Disagree(std::string(name) + ": " + std::to_string(mine) + " touching pairs against " + std::to_string(other));
    pairs = mine;
  }
  std::printf("%s: ours %.1f us, Bullet %.1f us, %.1fx  (%zu colliders, %d touching pairs)\n", name, bestOurs,
              bestTheirs, bestTheirs / bestOurs, theirs.objects.size(), pairs);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 7;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: physics_peer [--rounds N]\n");
      return 2;
    }
  }
  Level& big = *new Level(kBigLevel);
  Peer peer(big);
  std::printf("colliders: ours %d, Bullet %zu\n", big.ColliderCount(), peer.theirs.objects.size());
  peer.CheckQueries();
  constexpr int kQueries = 20000;
  volatile int sink = 0;  // keeps the answers alive
  Compare("ray", rounds, kQueries, [&](int i) {
    tf::RaycastHit hit;
    sink = sink + peer.OurRay(i, hit);
  }, [&](int i) {
    float d;
    sink = sink + (peer.TheirRay(i, d) != nullptr);
  });
  Compare("sphere check", rounds, kQueries, [&](int i) { sink = sink + peer.OurCheck(i); },
          [&](int i) { sink = sink + peer.TheirContacts(i, true, peer.probeMasks[i % 3]); });
  Compare("sphere overlap", rounds, kQueries, [&](int i) { sink = sink + peer.OurOverlap(i); },
          [&](int i) { sink = sink + peer.TheirContacts(i, false, -1); });
  CompareSteps("step, 200 moving", big, rounds);
  Level& played = *new Level(kPlayedLevel);
  CompareSteps("step, played level's size", played, rounds);
  return 0;
}
