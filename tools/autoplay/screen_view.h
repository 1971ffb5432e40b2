// What a player sees of the main scene: the things worth shooting that show inside the camera's
// view, each projected to the screen. Inactive objects, what the fog hides, what stands behind an
// obstacle, health and what comes later are not in it.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace tf {
class Camera;
struct RenderSettings;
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
  tf::Vec3 middle{0};  // the middle of what shows (an enemy's body), for a player who aims there
};

// A thing shows through the fog while the fog covers less than this share of its colour.
inline constexpr float kSeenThroughFog = 0.9f;

struct View {
  std::vector<Sighting> sightings;
  tf::Vec3 squad{0};  // the squad group's place
  bool squadSeen = false;
};

// Whether `o` still shows as a `kind` worth shooting (an enemy standing, a block not yet broken
// open), and the point a player would aim at.
bool AimPoint(SightKind kind, const tf::SceneObject& o, tf::Vec3& aim);
// The middle of what a `kind` shows (an enemy's body; an obstacle's aim point).
tf::Vec3 MiddleOf(SightKind kind, const tf::SceneObject& o, const tf::Vec3& aim);

// Whether the fog of `settings` still lets a point at `distance` from the camera show.
bool ThroughFog(const tf::RenderSettings& settings, float distance);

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

 private:
  struct Thing {
    SightKind kind;
    tf::Ref<tf::SceneObject> object;
  };
  void Gather(tf::World& world, const GameController& controller);
  // Shows `aim` of `o` from the camera: through the fog and with no obstacle in front of it.
  bool Visible(const tf::World& world, const tf::Vec3& eye, const tf::Vec3& aim, const tf::SceneObject& o) const;

  std::vector<Thing> things_;  // the level's obstacles, gathered once per scene
  tf::Ref<tf::SceneObject> enemies_;  // the spawner; enemies are its children
  bool gathered_ = false;
  std::uint32_t blockers_ = 0;  // the layers of what stands in the way of a look (obstacles)
};

}  // namespace twofold
