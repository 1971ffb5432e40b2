// One finger at a person's pace: it goes down, drags at a bounded speed and lifts, and the hand
// travels between touches no faster than the finger drags.
#pragma once
#include "platform/core/math.h"

namespace tf {
class Input;
}

namespace twofold {

struct FingerPace {
  // Drag speed limit in screen widths per second: a screen width takes about 0.3 s.
  float screenWidthsPerSecond = 1.0f / 0.3f;
  float tapSeconds = 0.08f;  // how long a tap stays down
  float regripSeconds = 0.1f;  // the least time a lifted finger stays up
};

class HumanFinger {
 public:
  static constexpr int kFingerId = 0;

  HumanFinger(tf::Input& input, FingerPace pace = {}) : input_(input), pace_(pace) {}

  // Screen size in pixels; sets the speed limit.
  void SetScreen(tf::Vec2 size);
  float MaxSpeed() const { return maxSpeed_; }
  tf::Vec2 Screen() const { return screen_; }

  // Time moves on to `now` (the game time of the coming frame's start): a tap that has been down
  // long enough lifts.
  void Advance(double now);

  bool IsDown() const { return down_; }
  bool Tapping() const { return tapping_; }
  tf::Vec2 Position() const { return position_; }
  // Whether a lifted finger can touch `p` now: it has been up long enough and the hand has had
  // the time to travel there.
  bool CanTouch(tf::Vec2 p, double now) const;

  // A tap at `p`: down now, up after the tap time. Only when CanTouch.
  bool Tap(tf::Vec2 p, double now);
  // Goes down at `p` and stays down. Only when CanTouch.
  bool Press(tf::Vec2 p, double now);
  // Drags a held finger toward `goal`, at most the speed limit over `dt`; returns the movement.
  tf::Vec2 DragToward(tf::Vec2 goal, float dt);
  void Lift(double now);

 private:
  tf::Input& input_;
  FingerPace pace_;
  tf::Vec2 screen_{1080, 1920};
  float maxSpeed_ = 3600;
  bool down_ = false, tapping_ = false;
  tf::Vec2 position_{540, 600};
  double downAt_ = 0, upAt_ = -1e9;
};

}  // namespace twofold
