// The paced finger: every touch goes through the input module's event operations.
#include "tools/autoplay/human_finger.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"

namespace twofold {

void HumanFinger::SetScreen(tf::Vec2 size) {
  screen_ = size;
  // The limit depends on width alone: at the default pace a screen 1080 pixels wide gives 1080 /
  // 0.3 = 3600 pixels per second.
  maxSpeed_ = size.x * pace_.screenWidthsPerSecond;
}

void HumanFinger::Advance(double now) {
  // A tap ends at the first call at or after its time, so it lasts tapSeconds rounded up to a
  // frame.
  if (tapping_ && now - downAt_ >= pace_.tapSeconds) {
    tapping_ = false;
    Lift(now);
  }
}

bool HumanFinger::CanTouch(tf::Vec2 p, double now) const {
  if (down_) return false;
  const double away = now - upAt_;
  // The hand starts from where the finger last was: at 3600 pixels per second, 540 pixels take
  // 0.15 s, which outlasts the 0.1 s regrip.
  const double travel = static_cast<double>(glm::length(p - position_) / maxSpeed_);
  return away >= pace_.regripSeconds && away >= travel;
}

bool HumanFinger::Press(tf::Vec2 p, double now) {
  if (!CanTouch(p, now)) return false;
  p = glm::clamp(p, tf::Vec2(0), screen_);
  input_.FingerDown(kFingerId, p.x, p.y);
  down_ = true;
  position_ = p;
  downAt_ = now;
  return true;
}

bool HumanFinger::Tap(tf::Vec2 p, double now) {
  if (!Press(p, now)) return false;
  tapping_ = true;
  return true;
}

tf::Vec2 HumanFinger::DragToward(tf::Vec2 goal, float dt) {
  if (!down_ || tapping_) return tf::Vec2(0);
  goal = glm::clamp(goal, tf::Vec2(0), screen_);
  tf::Vec2 step = goal - position_;
  const float len = glm::length(step);
  const float most = maxSpeed_ * dt;
  if (len < 0.5f) return tf::Vec2(0);
  // Shortens the step but keeps its direction: at 3600 pixels per second and dt 1/60 the limit is
  // 60 pixels, so a goal 150 away is reached in moves of 60, 60 and 30.
  if (len > most) step *= most / len;
  position_ += step;
  input_.FingerMove(kFingerId, position_.x, position_.y);
  return step;
}

void HumanFinger::Lift(double now) {
  if (!down_) return;
  input_.FingerUp(kFingerId, position_.x, position_.y);
  down_ = false;
  tapping_ = false;
  upAt_ = now;
}

}  // namespace twofold
