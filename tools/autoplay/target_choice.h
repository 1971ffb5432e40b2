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

// How a target seen at successive looks is moving, from where it showed over the last `window`
// seconds (a person's sense of a runner's pace comes from the moment just seen): the straight line
// that best fits those sightings.
class MotionJudge {
 public:
  explicit MotionJudge(float window = 0.2f) : window_(window) {}
  void Forget() { count_ = 0; }
  // Where the target showed at `now` (its aim point, as seen on screen).
  void Look(const tf::Vec3& at, double now);
  // Its pace over the window; zero until two looks apart in time.
  tf::Vec3 Velocity() const;
  // Where the fitted line puts it at `when` (the last sighting without a pace).
  tf::Vec3 Where(double when) const;
  bool Seen() const { return count_ > 0; }
  // The last sighting (only when Seen).
  const tf::Vec3& Last() const { return looks_[(first_ + count_ - 1) % kMost].at; }

 private:
  static constexpr int kMost = 16;
  struct Look_ {
    tf::Vec3 at;
    double when;
  };
  void Fit(tf::Vec3& mean, tf::Vec3& slope, double& meanTime) const;
  float window_;
  Look_ looks_[kMost];
  int first_ = 0, count_ = 0;
};

// Where a shot fired now from `eye` at `speed` meets a target at `at` moving at `velocity`.
tf::Vec3 MeetingPoint(const tf::Vec3& at, const tf::Vec3& velocity, const tf::Vec3& eye, float speed);

}  // namespace twofold
