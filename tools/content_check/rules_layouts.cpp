// Rules on what the obstacle layouts place: on their stage's road and clear of the squad's line, captive
// numbers the squad's merge list covers, and kill zones where the enemies' probe finds them.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_creator.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_manager.h"
#include "game/obstacles/chest_controller.h"
#include "game/obstacles/gun_block.h"
#include "game/obstacles/hex_control.h"
#include "game/obstacles/rolling_barrel.h"
#include "game/obstacles/rolling_grander.h"
#include "game/squad/stickman_controller.h"
#include "game/squad/stickman_group.h"
#include "platform/core/layers.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/tween/path_animation.h"
#include "tools/content_check/contract_lookups.h"
#include "tools/content_check/rules.h"

namespace twofold::check {

namespace {

// The road surface every stage lays spans this far to either side of its middle.
constexpr float kRoadHalfWidth = 3.2f;
// The squad runs along its path's x: the leader's slot and the inner halves of its neighbours' slots.
constexpr float kSquadLaneHalfWidth = 0.5f;
// The largest number a stickman can carry: the last entry a merge list may hold.
constexpr int kLargestNumber = 2048;

// The squad group that plays layout n (1-based), by the level's stage choice. Layouts from 7 on are
// also drawn for the levels beyond the last layout, which play the last stage too.
std::size_t SquadOfLayout(std::size_t n) { return n <= 1 ? 0 : n <= 3 ? 1 : n <= 6 ? 2 : 3; }

struct LayoutRun {
  tf::SceneObject* layout;
  std::size_t number;  // 1-based
  tf::SceneObject* group;
  const tf::PathAnimation* path;
};

// Calls fn for every layout whose squad group has a path (the squad rules report the rest).
template <class F>
void ForEachLayout(RuleContext& c, F&& fn) {
  const LevelManager* manager = c.Single<LevelManager>();
  const GameController* controller = c.Single<GameController>();
  tf::SceneObject* layouts = manager ? manager->obstaclesLevel.Get() : nullptr;
  tf::SceneObject* squads = controller ? controller->_stickmanLevels.Get() : nullptr;
  if (!layouts || !squads) return;
  for (std::size_t i = 0; i < layouts->ChildCount(); ++i) {
    tf::SceneObject* group = squads->Child(SquadOfLayout(i + 1));
    const tf::PathAnimation* path = group ? SquadPath(*group) : nullptr;
    if (path && !path->waypoints.empty()) fn(LayoutRun{layouts->Child(i), i + 1, group, path});
  }
}

std::string LayoutName(const LayoutRun& run) {
  return "layout " + std::to_string(run.number) + " (squad " + std::to_string(SquadOfLayout(run.number)) + ")";
}

// The ground an obstacle takes: its solid colliders (triggers are kill zones and captives, which the
// squad runs through), or its position when it has none.
struct Footprint {
  tf::Vec3 min{std::numeric_limits<float>::max()}, max{std::numeric_limits<float>::lowest()};
};

Footprint FootprintOf(const tf::SceneObject& o) {
  std::vector<tf::Collider*> colliders;
  o.GetComponentsInChildren<tf::Collider>(colliders, true);
  Footprint f;
  for (const tf::Collider* col : colliders) {
    if (col->isTrigger) continue;
    const tf::PhysicsAabb b = col->Bounds();
    f.min = glm::min(f.min, b.min);
    f.max = glm::max(f.max, b.max);
  }
  if (f.min.x > f.max.x) f.min = f.max = o.transform.Position();
  return f;
}

// The path's x where it passes depth z; the path begins where its group stands.
float PathXAt(const tf::SceneObject& group, const tf::PathAnimation& path, float z) {
  tf::Vec3 from = group.transform.Position();
  for (const tf::Vec3& to : path.waypoints) {
    const float lo = std::min(from.z, to.z), hi = std::max(from.z, to.z);
    if (z >= lo && z <= hi) return hi > lo ? from.x + (to.x - from.x) * (z - from.z) / (to.z - from.z) : to.x;
    from = to;
  }
  return path.waypoints.back().x;
}

std::string Span(float lo, float hi) { return Describe(lo) + ".." + Describe(hi); }

// Every object under the layout that carries one of the obstacle components.
std::vector<tf::SceneObject*> Obstacles(const tf::SceneObject& layout) {
  std::vector<tf::SceneObject*> out;
  auto add = [&out](auto* comp) { out.push_back(&comp->Owner()); };
  std::vector<HexControl*> hexes;
  std::vector<RollingBarrel*> barrels;
  std::vector<RollingGrander*> grinders;
  std::vector<ChestController*> chests;
  std::vector<GunBlock*> guns;
  layout.GetComponentsInChildren(hexes, true);
  layout.GetComponentsInChildren(barrels, true);
  layout.GetComponentsInChildren(grinders, true);
  layout.GetComponentsInChildren(chests, true);
  layout.GetComponentsInChildren(guns, true);
  for (auto* h : hexes) add(h);
  for (auto* b : barrels) add(b);
  for (auto* g : grinders) add(g);
  for (auto* ch : chests) add(ch);
  for (auto* gb : guns) add(gb);
  return out;
}

bool PowerOfTwo(int n) { return n >= 1 && (n & (n - 1)) == 0; }

int Log2(int n) {
  int k = 0;
  while (n > 1) n >>= 1, ++k;
  return k;
}

}  // namespace

void CheckLayoutPlaces(RuleContext& c) {
  ForEachLayout(c, [&](const LayoutRun& run) {
    const float start = run.group->transform.Position().z;
    float first = start, last = start;
    for (const tf::Vec3& w : run.path->waypoints) first = std::min(first, w.z), last = std::max(last, w.z);
    for (tf::SceneObject* o : Obstacles(*run.layout)) {
      const Footprint f = FootprintOf(*o);
      if (f.min.x < -kRoadHalfWidth || f.max.x > kRoadHalfWidth || f.min.z < first || f.max.z > last) {
        c.Fail(o, "spans x " + Span(f.min.x, f.max.x) + ", z " + Span(f.min.z, f.max.z) + "; " + LayoutName(run) +
                      "'s road runs x " + Span(-kRoadHalfWidth, kRoadHalfWidth) + ", z " + Span(first, last));
        continue;
      }
      const float lane = PathXAt(*run.group, *run.path, (f.min.z + f.max.z) / 2);
      if (f.min.x < lane + kSquadLaneHalfWidth && f.max.x > lane - kSquadLaneHalfWidth)
        c.Fail(o, "spans x " + Span(f.min.x, f.max.x) + " across the squad's line (x " +
                      Span(lane - kSquadLaneHalfWidth, lane + kSquadLaneHalfWidth) + " at z " +
                      Describe((f.min.z + f.max.z) / 2) + "): the squad would run into it");
    }
  });
}

void CheckLayoutNumbers(RuleContext& c) {
  ForEachLayout(c, [&](const LayoutRun& run) {
    const StickmanGroup* merger = run.group->GetComponent<StickmanGroup>();
    if (!merger) return;  // a squad without a merge list makes no merges
    long long sum = 0;
    std::vector<StickmanController*> members;
    run.group->GetComponentsInChildren(members, true);
    for (const StickmanController* m : members) sum += m->_headNumber;
    std::vector<HexControl*> hexes;
    run.layout->GetComponentsInChildren(hexes, true);
    for (const HexControl* hex : hexes) {
      const StickmanController* captive = hex->_stickman.Get();
      if (!captive) {
        c.Fail(&hex->Owner(), "holds no captive (HexControl._stickman is unset): opening it frees nobody");
        continue;
      }
      if (!PowerOfTwo(captive->_headNumber)) {
        c.Fail(&captive->Owner(), "captive numbered " + std::to_string(captive->_headNumber) +
                                      "; a captive carries a power of two, at least 1");
        continue;
      }
      sum += captive->_headNumber;
    }
    // Merges only double equal numbers, so the largest the squad can make is the largest power of two
    // within everything it can gather.
    long long largest = 1;
    while (largest * 2 <= sum) largest *= 2;
    if (largest > kLargestNumber) {
      c.Fail(run.layout, LayoutName(run) + "'s squad and captives add up to " + std::to_string(sum) +
                             ": merges could make " + std::to_string(largest) + ", above " +
                             std::to_string(kLargestNumber));
      return;
    }
    const std::size_t needed = static_cast<std::size_t>(Log2(static_cast<int>(largest)));
    if (merger->_stickman2048.size() < needed)
      c.Fail(run.layout, LayoutName(run) + "'s squad and captives add up to " + std::to_string(sum) +
                             ": merges could make " + std::to_string(largest) + ", but the merge list of " +
                             run.group->Path() + " stops at " +
                             std::to_string(merger->_stickman2048.empty() ? 0 : 2 << (merger->_stickman2048.size() - 1)));
  });
}

void CheckKillZones(RuleContext& c) {
  // The probes of every enemy the scene's spawners release.
  std::vector<const EnemyController*> enemies;
  for (const EnemyCreator* creator : c.Components<EnemyCreator>())
    if (const tf::SceneObject* t = creator->enemy.Get())
      if (const EnemyController* e = t->GetComponent<EnemyController>()) enemies.push_back(e);
  auto check = [&](const tf::SceneObject& owner, const tf::BoxCollider* zone, const char* field) {
    if (!zone) {
      c.Fail(&owner, std::string(field) + " is unset: opening it would kill no enemy");
      return;
    }
    const tf::SceneObject* at = &zone->Owner();
    if (!zone->isTrigger) c.Fail(at, std::string(field) + " is not a trigger: enemies would explode on it as on a block");
    if (zone->Enabled()) c.Fail(at, std::string(field) + " starts enabled: it would kill enemies before it opens");
    for (const EnemyController* e : enemies) {
      if (e->_obstaclesLayer.Contains(at->Layer()))
        c.Fail(at, std::string(field) + " is on layer \"" + at->GetWorld().GetLayers().NameOf(at->Layer()) + "\"" +
                       ", which the enemies' _obstaclesLayer selects: they would explode instead of dying in it");
      else if (!e->_barrelRollingLayer.Contains(at->Layer()))
        c.Fail(at, std::string(field) + " is on layer \"" + at->GetWorld().GetLayers().NameOf(at->Layer()) + "\"" +
                       ", which the enemies' _barrelRollingLayer does not select: it would kill nobody");
    }
  };
  for (const RollingBarrel* b : c.Components<RollingBarrel>()) check(b->Owner(), b->_collider.Get(), "RollingBarrel._collider");
  for (const RollingGrander* g : c.Components<RollingGrander>()) {
    check(g->Owner(), g->_collider.Get(), "RollingGrander._collider");
    if (const tf::BoxCollider* two = g->_colliderTwo.Get()) check(g->Owner(), two, "RollingGrander._colliderTwo");
    if (const tf::BoxCollider* three = g->_colliderThree.Get()) check(g->Owner(), three, "RollingGrander._colliderThree");
  }
}

}  // namespace twofold::check
