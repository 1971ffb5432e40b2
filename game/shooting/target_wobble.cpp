// The damped swing of a hit practice target.
#include "game/shooting/target_wobble.h"

#include <cmath>

#include "platform/core/world.h"

namespace twofold {

void TargetWobble::Declare(tf::TypeBuilder<TargetWobble>& t) {
  t.Field("angle", &TargetWobble::angle);
  t.Field("frequency", &TargetWobble::frequency);
  t.Field("settle", &TargetWobble::settle);
}

void TargetWobble::OnFirstFrame() {
  if (hasRest_) return;
  rest_ = GetTransform().LocalRotation();
  hasRest_ = true;
}

void TargetWobble::Hit() {
  OnFirstFrame();  // a hit in the object's first frame still knows where it rests
  wobbling_ = true;
  time_ = 0;
}

void TargetWobble::OnFrame() {
  if (!wobbling_) return;
  time_ += GetWorld().GetTime().deltaTime;
  // Starts leaning back at once (a sine from 0), shrinking by e every `settle` seconds.
  const float envelope = std::exp(-time_ / std::max(settle, 0.01f));
  tilt_ = angle * envelope * std::sin(2 * 3.14159265f * frequency * time_);
  if (angle * envelope < 0.2f) {
    wobbling_ = false;
    tilt_ = 0;
  }
  Apply();
}

void TargetWobble::Apply() { GetTransform().SetLocalRotation(rest_ * tf::QuatFromEuler({tilt_, 0, 0})); }

}  // namespace twofold
