// The choice of target: an urgency class per sighting, the nearest to the squad within a class.
#include "tools/autoplay/target_choice.h"

#include <glm/geometric.hpp>

namespace twofold {
namespace {

// Higher is more urgent; 0 is never shot (a barrel with nobody near it is saved for later).
enum Urgency { kNever = 0, kChest, kFarEnemy, kCaptive, kNearEnemy, kCrowdedBarrel };

float Ground(const tf::Vec3& a, const tf::Vec3& b) { return glm::length(tf::Vec2(a.x - b.x, a.z - b.z)); }

int EnemiesNear(const View& view, const tf::Vec3& p, float reach) {
  int n = 0;
  for (const Sighting& s : view.sightings)
    if (s.kind == SightKind::Enemy && Ground(s.world, p) <= reach) ++n;
  return n;
}

Urgency UrgencyOf(const View& view, const Sighting& s, float toSquad, const ChoiceRules& rules) {
  switch (s.kind) {
    case SightKind::Enemy:
      return toSquad <= rules.dangerDistance ? kNearEnemy : kFarEnemy;
    case SightKind::Captive:
      return kCaptive;
    case SightKind::Barrel:
    case SightKind::Grinder: {
      const int near = EnemiesNear(view, s.world, rules.barrelReach);
      if (near >= rules.barrelCrowd) return kCrowdedBarrel;
      return near > 0 ? kNearEnemy : kNever;
    }
    case SightKind::Chest:
      return kChest;
  }
  return kNever;
}

}  // namespace

int ChooseTarget(const View& view, const tf::Ref<tf::SceneObject>& current, const ChoiceRules& rules) {
  int best = -1, kept = -1;
  Urgency bestUrgency = kNever, keptUrgency = kNever;
  float bestDistance = 0, keptDistance = 0;
  for (int i = 0; i < static_cast<int>(view.sightings.size()); ++i) {
    const Sighting& s = view.sightings[static_cast<std::size_t>(i)];
    const float d = view.squadSeen ? Ground(s.world, view.squad) : 0.0f;
    const Urgency u = UrgencyOf(view, s, d, rules);
    if (u == kNever) continue;
    if (u > bestUrgency || (u == bestUrgency && d < bestDistance)) {
      best = i;
      bestUrgency = u;
      bestDistance = d;
    }
    if (current.IsSet() && s.object == current) {
      kept = i;
      keptUrgency = u;
      keptDistance = d;
    }
  }
  // Switching costs a reaction: stay on the current thing unless the other is clearly better.
  if (kept >= 0 && keptUrgency == bestUrgency && keptDistance - bestDistance < rules.switchMargin) return kept;
  return best;
}

void MotionJudge::Look(const tf::Vec3& at, double now) {
  if (count_ > 0 && now <= looks_[(first_ + count_ - 1) % kMost].when) return;  // the same moment: nothing new
  // Sightings older than the window are forgotten, but the one before this always counts.
  while (count_ > 1 && now - looks_[first_].when > window_) {
    first_ = (first_ + 1) % kMost;
    --count_;
  }
  if (count_ == kMost) {
    first_ = (first_ + 1) % kMost;
    --count_;
  }
  looks_[(first_ + count_) % kMost] = {at, now};
  ++count_;
}

void MotionJudge::Fit(tf::Vec3& mean, tf::Vec3& slope, double& meanTime) const {
  mean = tf::Vec3(0);
  slope = tf::Vec3(0);
  meanTime = 0;
  if (count_ == 0) return;
  for (int i = 0; i < count_; ++i) {
    const Look_& l = looks_[(first_ + i) % kMost];
    mean += l.at;
    meanTime += l.when;
  }
  mean /= static_cast<float>(count_);
  meanTime /= count_;
  double spread = 0;
  tf::Vec3 along(0);
  for (int i = 0; i < count_; ++i) {
    const Look_& l = looks_[(first_ + i) % kMost];
    const double dt = l.when - meanTime;
    spread += dt * dt;
    along += (l.at - mean) * static_cast<float>(dt);
  }
  if (spread > 1e-9) slope = along / static_cast<float>(spread);
}

tf::Vec3 MotionJudge::Velocity() const {
  tf::Vec3 mean, slope;
  double t;
  Fit(mean, slope, t);
  return slope;
}

tf::Vec3 MotionJudge::Where(double when) const {
  tf::Vec3 mean, slope;
  double t;
  Fit(mean, slope, t);
  return mean + slope * static_cast<float>(when - t);
}

tf::Vec3 MeetingPoint(const tf::Vec3& at, const tf::Vec3& velocity, const tf::Vec3& eye, float speed) {
  if (speed <= 0) return at;
  // The flight time to where it is, then to where that puts it: for a runner far slower than the
  // shot two guesses land within a hand's width.
  tf::Vec3 meet = at;
  for (int i = 0; i < 2; ++i) meet = at + velocity * (glm::length(meet - eye) / speed);
  return meet;
}

}  // namespace twofold
