// Looking at the screen: obstacles gathered once per scene, enemies from the spawner's children,
// everything projected through the main camera, kept when the fog the scene draws with lets it
// show and no obstacle stands between it and the camera.
#include "tools/autoplay/screen_view.h"

#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_creator.h"
#include "game/flow/game_controller.h"
#include "game/obstacles/chest_controller.h"
#include "game/obstacles/hex_control.h"
#include "game/obstacles/rolling_barrel.h"
#include "game/obstacles/rolling_grander.h"
#include "platform/camera/camera.h"
#include "platform/core/layers.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_system.h"

namespace twofold {
namespace {

// Aim heights above an obstacle's base: the middle of what shows.
constexpr float kBlockMiddle = 0.7f, kBarrelMiddle = 0.5f, kGrinderMiddle = 0.6f, kChestMiddle = 0.5f;
constexpr float kEnemyHeadHeight = 1.5f;  // when an enemy has no head collider
constexpr float kEnemyMiddle = 0.55f;     // an enemy's body middle, as a share of its head's height
// A look meets an obstacle this much short of the point looked at: the point is behind it.
constexpr float kInFront = 0.25f;

bool Within(const tf::SceneObject* part, const tf::SceneObject& whole) {
  for (; part; part = part->Parent())
    if (part == &whole) return true;
  return false;
}

}  // namespace

// Use `aim` only when this returns true: the obstacle cases write it before they test whether the
// thing has been opened.
bool AimPoint(SightKind kind, const tf::SceneObject& o, tf::Vec3& aim) {
  if (!o.ActiveInHierarchy()) return false;
  const tf::Vec3 base = o.transform.Position();
  // An opened block, barrel, grinder or chest shows broken open; a dead enemy lies in its death
  // colour: nothing left to shoot.
  switch (kind) {
    case SightKind::Enemy: {
      const auto* enemy = o.GetComponent<EnemyController>();
      if (!enemy || !enemy->isAlive) return false;
      const tf::Collider* head = enemy->_headShotCollider.Get();
      // The centre of the head collider's bounds is the aim while its owner is active; otherwise a
      // fixed height above the enemy's base stands in.
      aim = head && head->Owner().ActiveInHierarchy() ? head->Bounds().Center()
                                                      : base + tf::Vec3(0, kEnemyHeadHeight, 0);
      return true;
    }
    case SightKind::Captive: {
      const auto* c = o.GetComponent<HexControl>();
      aim = base + tf::Vec3(0, kBlockMiddle, 0);
      return c && !c->Opened();
    }
    case SightKind::Barrel: {
      const auto* c = o.GetComponent<RollingBarrel>();
      aim = base + tf::Vec3(0, kBarrelMiddle, 0);
      return c && !c->Opened();
    }
    case SightKind::Grinder: {
      const auto* c = o.GetComponent<RollingGrander>();
      aim = base + tf::Vec3(0, kGrinderMiddle, 0);
      return c && !c->IsOpen();
    }
    case SightKind::Chest: {
      const auto* c = o.GetComponent<ChestController>();
      aim = base + tf::Vec3(0, kChestMiddle, 0);
      return c && !c->IsOpen();
    }
  }
  // Each listed kind returns from its own case, so a new SightKind without a case ends up here and
  // is never sighted.
  return false;
}

tf::Vec3 MiddleOf(SightKind kind, const tf::SceneObject& o, const tf::Vec3& aim) {
  if (kind != SightKind::Enemy) return aim;
  const tf::Vec3 base = o.transform.Position();
  return base + (aim - base) * kEnemyMiddle;
}

bool ThroughFog(const tf::RenderSettings& settings, float distance) {
  return settings.FogAt(distance) < kSeenThroughFog;
}

bool OnScreen(const tf::Camera& camera, const tf::Vec3& world, tf::Vec2 screenSize, tf::Vec2& screen) {
  const tf::Vec3 p = camera.WorldToScreen(world);
  // Depth is tested before the pixel, because a point behind the camera can still project to a
  // place inside the screen. `screen` is written only on success.
  if (p.z <= camera.nearPlane || p.z >= camera.farPlane) return false;
  if (p.x < 0 || p.y < 0 || p.x > screenSize.x || p.y > screenSize.y) return false;
  screen = tf::Vec2(p.x, p.y);
  return true;
}

ScreenView::ScreenView() { things_.reserve(128); }

void ScreenView::Reset() {
  // The list and the flag go together: clearing gathered_ makes the next Look with a camera
  // collect the new scene's things.
  things_.clear();
  enemies_ = nullptr;
  gathered_ = false;
}

bool ScreenView::Visible(const tf::World& world, const tf::Vec3& eye, const tf::Vec3& aim,
                         const tf::SceneObject& o) const {
  const tf::Vec3 toward = aim - eye;
  const float distance = glm::length(toward);
  const auto* render = world.GetModule<tf::RenderSystem>();
  if (render && !ThroughFog(render->Settings(), distance)) return false;
  const auto* physics = world.GetModule<tf::PhysicsWorld>();
  if (!physics || blockers_ == 0 || distance <= kInFront) return true;
  tf::RaycastHit hit;
  if (!physics->Raycast(eye, toward, distance - kInFront, tf::LayerMask{blockers_}, hit, tf::TriggerQuery::Ignore))
    return true;
  return Within(hit.object.Get(), o);  // its own front face
}

void ScreenView::Gather(tf::World& world, const GameController& controller) {
  gathered_ = true;
  blockers_ = world.GetLayers().MaskOf("Obstacle");
  if (EnemyCreator* creator = controller._enemyCreator.Get())
    enemies_ = &creator->Owner();
  else
    enemies_ = world.FindWithTag("enemyCreator");
  tf::SceneObject* obstacles = controller._obstacles.Get();
  if (!obstacles) return;
  obstacles->ForEachInTree(false, [&](const tf::SceneObject& o) {
    if (o.GetComponent<HexControl>()) things_.push_back({SightKind::Captive, &o});
    if (o.GetComponent<RollingBarrel>()) things_.push_back({SightKind::Barrel, &o});
    if (o.GetComponent<RollingGrander>()) things_.push_back({SightKind::Grinder, &o});
    if (o.GetComponent<ChestController>()) things_.push_back({SightKind::Chest, &o});
  });
}

void ScreenView::Look(tf::World& world, const GameController& controller, View& out) {
  out.sightings.clear();
  out.squadSeen = false;
  const tf::Camera* camera = tf::Camera::Main(world);
  if (!camera) return;
  if (!gathered_) Gather(world, controller);
  const tf::Vec2 size = camera->ScreenSize();
  if (tf::SceneObject* squad = controller.curStickmanGroup.Get(); squad && squad->ActiveInHierarchy()) {
    out.squad = squad->transform.Position();
    out.squadSeen = true;
  }
  const tf::Vec3 eye = camera->Owner().transform.Position();
  tf::Vec3 aim;
  tf::Vec2 at;
  auto see = [&](SightKind kind, tf::SceneObject& o) {
    if (AimPoint(kind, o, aim) && OnScreen(*camera, aim, size, at) && Visible(world, eye, aim, o))
      out.sightings.push_back({kind, &o, aim, at, MiddleOf(kind, o, aim)});
  };
  for (const Thing& t : things_)
    if (tf::SceneObject* o = t.object.Get()) see(t.kind, *o);
  if (tf::SceneObject* spawner = enemies_.Get())
    for (std::size_t i = 0; i < spawner->ChildCount(); ++i) see(SightKind::Enemy, *spawner->Child(i));
}

}  // namespace twofold
