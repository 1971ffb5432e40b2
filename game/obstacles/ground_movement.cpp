// The ground piece's swing: start + direction * amplitude * sin(angle).
#include "game/obstacles/ground_movement.h"

#include <cmath>

#include "platform/core/world.h"

namespace twofold {

void GroundMovement::Declare(tf::TypeBuilder<GroundMovement>& t) {
  t.Field("_speed", &GroundMovement::_speed);
  t.Field("_amplitude", &GroundMovement::_amplitude);
  t.Field("_direction", &GroundMovement::_direction);
  t.Field("_elapsedAngle", &GroundMovement::_elapsedAngle);
  t.Field("_startPoint", &GroundMovement::_startPoint);
}

void GroundMovement::OnFirstFrame() {
  _startPoint = GetTransform().Position();
  _direction.z = GetWorld().GetRandom().Range(-1.0f, 1.0f);
}

tf::Vec3 GroundMovement::PositionAt(float angleDegrees) const {
  // About the start, never drifting away from it whatever the frame rate.
  return _startPoint + _direction * (_amplitude * std::sin(glm::radians(angleDegrees)));
}

void GroundMovement::OnFrame() {
  GetTransform().SetPosition(PositionAt(_elapsedAngle));
  _elapsedAngle = std::fmod(_elapsedAngle + _speed * 360 * GetWorld().GetTime().deltaTime, 360.0f);
}

}  // namespace twofold
