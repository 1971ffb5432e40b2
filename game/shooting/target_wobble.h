// Hit feedback of a practice target: a hit rocks it back about its foot, and it settles.
#pragma once
#include "platform/core/component.h"
#include "platform/core/field_io.h"

namespace twofold {

// The object tilts about its local x axis, top away from the shooter, in a damped swing; a new
// hit starts the swing again from its full size. At rest it keeps the rotation it was placed with.
class TargetWobble : public tf::Component {
  TF_COMPONENT(TargetWobble, tf::Component)
 public:
  float angle = 14;       // degrees of the first swing
  float frequency = 2.5f; // swings per second
  float settle = 0.3f;    // seconds for the swing to shrink to a third

  static void Declare(tf::TypeBuilder<TargetWobble>& t);

  void OnFirstFrame() override;
  void OnFrame() override;

  // A player bullet hit the object (or a part of it).
  void Hit();
  bool Wobbling() const { return wobbling_; }
  // The present tilt in degrees (0 at rest).
  float Tilt() const { return tilt_; }

 private:
  void Apply();
  tf::Quat rest_{1, 0, 0, 0};
  bool hasRest_ = false;
  bool wobbling_ = false;
  float time_ = 0;
  float tilt_ = 0;
};

}  // namespace twofold
