// Moves a ground piece back and forth along a direction about where it started.
#pragma once
#include "platform/core/component.h"

namespace twofold {

class GroundMovement : public tf::Component {
  TF_COMPONENT(GroundMovement, tf::Component)
 public:
  float _speed = 0.25f;     // turns of the swing per second
  float _amplitude = 0.5f;  // furthest distance from the start, in units of _direction
  tf::Vec3 _direction{0, 1, 0};  // z replaced by a random value at set-up
  float _elapsedAngle = 0;       // degrees
  tf::Vec3 _startPoint{0};

  static void Declare(tf::TypeBuilder<GroundMovement>& t);

  void OnFirstFrame() override;
  void OnFrame() override;

  // Where the piece stands at a given angle of its swing.
  tf::Vec3 PositionAt(float angleDegrees) const;
};

}  // namespace twofold
