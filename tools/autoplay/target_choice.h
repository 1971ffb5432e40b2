// Which of the things on screen to shoot: the most dangerous enemy first, otherwise the nearest
// block with a captive, a barrel when enemies are close to it, a chest when nothing else shows.
#pragma once
#include <vector>

#include "tools/autoplay/screen_view.h"

namespace twofold {

struct ChoiceRules {
  float dangerDistance = 20;  // an enemy this near the squad comes before anything else
  float barrelReach = 3;      // enemies this near a barrel or grinder are caught when it opens
  int barrelCrowd = 2;        // a barrel comes before the enemies once this many are near it
  float switchMargin = 2;     // another of the same kind must be this much nearer to switch to it
};

// The index in `view.sightings` of the thing to shoot, or -1 for none. `current` is the thing
// being shot now: it is kept while it shows and nothing more urgent does.
int ChooseTarget(const View& view, const tf::Ref<tf::SceneObject>& current, const ChoiceRules& rules = {});

// How a target seen at successive looks is moving: each look's speed blended into the judgement
// by `share`, as a person's sense of a runner's pace settles.
class MotionJudge {
 public:
  explicit MotionJudge(float share = 0.5f) : share_(share) {}
  void Forget() { seen_ = false; velocity_ = tf::Vec3(0); }
  void Look(const tf::Vec3& at, double now);
  const tf::Vec3& Velocity() const { return velocity_; }

 private:
  float share_;
  bool seen_ = false;
  tf::Vec3 last_{0}, velocity_{0};
  double lastAt_ = 0;
};

// Where a shot fired now from `eye` at `speed` meets a target at `at` moving at `velocity`.
tf::Vec3 MeetingPoint(const tf::Vec3& at, const tf::Vec3& velocity, const tf::Vec3& eye, float speed);

}  // namespace twofold
