// What a player sees of the main scene: the things worth shooting that show inside the camera's
// view, each projected to the screen. Hidden objects, health and what comes later are not in it.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace tf {
class Camera;
class Component;
class SceneObject;
class World;
}  // namespace tf

namespace twofold {

class GameController;

enum class SightKind { Enemy, Captive, Barrel, Grinder, Chest };

struct Sighting {
  SightKind kind = SightKind::Enemy;
  tf::Ref<tf::SceneObject> object;
  tf::Vec3 world{0};   // the point a player would aim at (an enemy's head, a block's middle)
  tf::Vec2 screen{0};  // where it shows, pixels, y up
};

struct View {
  std::vector<Sighting> sightings;
  tf::Vec3 squad{0};  // the squad group's place
  bool squadSeen = false;
};

// Whether `o` still shows as a `kind` worth shooting (an enemy standing, a block not yet broken
// open), and the point a player would aim at.
bool AimPoint(SightKind kind, const tf::SceneObject& o, tf::Vec3& aim);

// Screen pixel of a world point seen by `camera`; false when it is behind the camera or outside
// the screen.
bool OnScreen(const tf::Camera& camera, const tf::Vec3& world, tf::Vec2 screenSize, tf::Vec2& screen);

class ScreenView {
 public:
  ScreenView();
  // A new scene: what was known of the old one is dropped.
  void Reset();
  // Fills `out` with what is on screen now.
  void Look(tf::World& world, const GameController& controller, View& out);
  // The current screen place of a sighted thing and the world point it shows at; false once it is
  // no longer shown.
  bool Follow(const Sighting& s, tf::Vec2& screen, tf::Vec3& world) const;

 private:
  struct Thing {
    SightKind kind;
    tf::Ref<tf::SceneObject> object;
  };
  void Gather(tf::World& world, const GameController& controller);

  std::vector<Thing> things_;  // the level's obstacles, gathered once per scene
  tf::Ref<tf::SceneObject> enemies_;  // the spawner; enemies are its children
  bool gathered_ = false;
  tf::Vec2 screen_{0};
};

}  // namespace twofold
