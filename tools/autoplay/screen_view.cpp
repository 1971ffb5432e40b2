// Looking at the screen: obstacles gathered once per scene, enemies from the spawner's children,
// everything projected through the main camera.
#include "tools/autoplay/screen_view.h"

#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_creator.h"
#include "game/flow/game_controller.h"
#include "game/obstacles/chest_controller.h"
#include "game/obstacles/hex_control.h"
#include "game/obstacles/rolling_barrel.h"
#include "game/obstacles/rolling_grander.h"
#include "platform/camera/camera.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

namespace twofold {
namespace {

// Aim heights above an obstacle's base: the middle of what shows.
constexpr float kBlockMiddle = 0.7f, kBarrelMiddle = 0.5f, kGrinderMiddle = 0.6f, kChestMiddle = 0.5f;
constexpr float kEnemyHeadHeight = 1.5f;  // when an enemy has no head collider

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

void ScreenView::Gather(tf::World& world, const GameController& controller) {
  // Set before the search, so a scene without obstacles is searched once and not again at every
  // look. Obstacles added after this are not noticed until Reset.
  gathered_ = true;
  if (EnemyCreator* creator = controller._enemyCreator.Get())
    enemies_ = &creator->Owner();
  else
    enemies_ = world.FindWithTag("enemyCreator");
  tf::SceneObject* obstacles = controller._obstacles.Get();
  if (!obstacles) return;
  // Whether a thing is active or already opened is not asked here, since that changes during play;
  // AimPoint asks it at each look. An object with two of these components is listed once for each
  // kind.
  obstacles->ForEachInTree(false, [&](const tf::SceneObject& o) {
    if (o.GetComponent<HexControl>()) things_.push_back({SightKind::Captive, &o});
    if (o.GetComponent<RollingBarrel>()) things_.push_back({SightKind::Barrel, &o});
    if (o.GetComponent<RollingGrander>()) things_.push_back({SightKind::Grinder, &o});
    if (o.GetComponent<ChestController>()) things_.push_back({SightKind::Chest, &o});
  });
}

void ScreenView::Look(tf::World& world, const GameController& controller, View& out) {
  // Emptied before the camera test, so without a main camera the view is empty and not left over
  // from the last look. out.squad keeps its old value when no squad shows, so readers must check
  // squadSeen first.
  out.sightings.clear();
  out.squadSeen = false;
  const tf::Camera* camera = tf::Camera::Main();
  if (!camera) return;
  if (!gathered_) Gather(world, controller);
  const tf::Vec2 size = tf::Camera::ScreenSize();
  if (tf::SceneObject* squad = controller.curStickmanGroup.Get(); squad && squad->ActiveInHierarchy()) {
    out.squad = squad->transform.Position();
    out.squadSeen = true;
  }
  tf::Vec3 aim;
  tf::Vec2 at;
  for (const Thing& t : things_) {
    tf::SceneObject* o = t.object.Get();
    // The order of the tests matters: the object may be gone, and OnScreen needs the aim that
    // AimPoint has just written.
    if (o && AimPoint(t.kind, *o, aim) && OnScreen(*camera, aim, size, at)) out.sightings.push_back({t.kind, o, aim, at});
  }
  if (tf::SceneObject* spawner = enemies_.Get()) {
    // The children are read afresh at each look, so newly spawned enemies appear without another
    // Gather. They come after the obstacles in the list, and ChooseTarget keeps the earlier
    // sighting when urgency and distance are equal.
    for (std::size_t i = 0; i < spawner->ChildCount(); ++i) {
      tf::SceneObject* e = spawner->Child(i);
      if (AimPoint(SightKind::Enemy, *e, aim) && OnScreen(*camera, aim, size, at))
        out.sightings.push_back({SightKind::Enemy, e, aim, at});
    }
  }
}

bool ScreenView::Follow(const Sighting& s, tf::Vec2& screen, tf::Vec3& world) const {
  const tf::Camera* camera = tf::Camera::Main();
  const tf::SceneObject* o = s.object.Get();
  // The same tests as in Look, made on the object's present position and not on the one stored in
  // the sighting, so a target can be tracked between looks. On false `world` may already have been
  // overwritten, while `screen` is untouched.
  return camera && o && AimPoint(s.kind, *o, world) && OnScreen(*camera, world, tf::Camera::ScreenSize(), screen);
}

}  // namespace twofold
