// A bullet: flies straight at constant speed; the player's look ahead and hit by tag, the squad's
// hit by trigger contact.
#pragma once
#include "platform/core/component.h"
#include "platform/core/field_io.h"
#include "platform/physics/physics_world.h"

namespace twofold {

class Projectile : public tf::Component {
  TF_COMPONENT(Projectile, tf::Component)
 public:
  bool _stickmanBullet = false;
  float velocity = 50;
  float raycastAdvance = 2;  // look-ahead in step lengths
  float lifeTime = 2;
  int damage = 1;
  tf::RaycastHit hitPoint;
  bool isHit = false;
  float time = 0;
  // Player bullets copy it at the hit point; stickman bullets carry it as a child.
  tf::Ref<tf::SceneObject> impactEffect;
  bool impactPsPlay = false;

  static void Declare(tf::TypeBuilder<Projectile>& t);

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnPhysicsStep() override;
  void OnTriggerContact(tf::Collider& other) override;

  // What a player bullet does with the object it hit, by the hit collider's tag (first match).
  enum class HitTarget { Enemy, HeadShot, RollingGrinder, RollingBarrel, Hex, Chest, Other };
  struct TagRule {
    const char* tag;
    HitTarget target;
    bool onParent;  // the component sits on the collider's parent object
    bool showImpact;
  };
  static const TagRule& RuleFor(const tf::SceneObject& hit);

  // Sets memory aside, when a level loads, for the bullets `guns` guns firing every `interval`
  // seconds keep in flight (a bullet lives lifeTime seconds) and the impact copies their hits
  // leave (each kept for a second).
  static void ReserveInFlight(tf::World& world, const tf::SceneObject& bullet, float interval, std::size_t guns);

 private:
  void HandleHit(const tf::RaycastHit& hit);
  void LeaveTheView();
  void ShowImpact(const tf::Vec3& point);
  // A player bullet rides with the main camera (which carries the gun) until its first physics
  // step: the camera moves after the shot, and the bullet must be drawn at the muzzle meanwhile.
  bool ridingView_ = false;
};

}  // namespace twofold
