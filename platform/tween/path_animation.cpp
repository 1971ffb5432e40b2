// Path animation: building its curve, creating its run in the tween system, placing its object.
#include "platform/tween/path_animation.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/tween/tween_system.h"

namespace tf {

// Moves its object along a curve from where it stands through the waypoints, using a tween as the
// clock. OnCreate prepares a paused run and OnFirstFrame may start it; Play resumes an active run
// or creates another. BeginRun fixes the curve for the run, PlaceAt and PlaceAtEnd turn progress
// into a position on it, and Arrived fires the end callbacks. The curve is cached with its start
// point and rebuilt when a run begins somewhere else.
void PathAnimation::Declare(TypeBuilder<PathAnimation>& t) {
  t.Field("waypoints", &PathAnimation::waypoints);
  t.Field("duration", &PathAnimation::duration);
  t.Field("delay", &PathAnimation::delay);
  t.Field("ease", &PathAnimation::ease);
  t.Field("id", &PathAnimation::id);
  t.Field("autoplay", &PathAnimation::autoplay);
  t.Field("faceAlongPath", &PathAnimation::faceAlongPath);
  t.Field("onEnd", &PathAnimation::onEnd);
  t.Method("Play", &PathAnimation::Play);
  t.Method("Kill", &PathAnimation::Kill);
}

// Null, after logging, when the world has no tween system; CreateRun then leaves tween_ as it was.
TweenSystem* PathAnimation::System() const {
  TweenSystem* s = GetWorld().GetModule<TweenSystem>();
  if (!s) LogError("tween", "no tween system in this world (InstallTweens), path animation at " + Owner().Path());
  return s;
}

void PathAnimation::OnCreate() {
  if (waypoints.empty()) LogError("tween", "path animation has no waypoints, at " + Owner().Path());
  // The negated form catches NaN along with negative and infinite durations.
  if (!(std::isfinite(duration) && duration >= 0)) {
    LogError("tween", "path animation duration " + std::to_string(duration) + " is not a time, using 0, at " + Owner().Path());
    duration = 0;
  }
  // Must come before CreateRun, which puts tweenId_ on the new tween.
  tweenId_ = TweenIds::Intern(id);
  CreateRun(false);
}

void PathAnimation::OnFirstFrame() {
  // Only a run nobody has played, rewound or stopped yet.
  const TweenSlot* s = tween_.Slot();
  if (autoplay && s && s->state == TweenState::Paused && !s->started) tween_.Play();
}

void PathAnimation::OnDestroy() { tween_.Kill(); }

void PathAnimation::CreateRun(bool play) {
  TweenSystem* s = System();
  if (!s) return;
  tween_ = s->FollowPath(*this);
  runBegun_ = false;
  // Set on every run, because each one is a new tween.
  tween_.SetDelay(delay).SetId(tweenId_);
  if (!play) tween_.Pause();
}

void PathAnimation::Play() {
  if (tween_.IsActive())
    tween_.Play();
  else
    CreateRun(true);
}

void PathAnimation::Kill() { tween_.Kill(); }

void PathAnimation::BuildFrom(const Vec3& start) {
  curve_.Build(start, waypoints);
  builtFrom_ = start;
  built_ = true;
}

float PathAnimation::Length() {
  // Once a run has begun the object is itself moving along the curve, so its position no longer
  // marks the start and the length must stay fixed.
  if (!runBegun_) {
    const Vec3 here = GetTransform().Position();
    if (!built_ || here != builtFrom_) BuildFrom(here);
  }
  return curve_.Length();
}

void PathAnimation::BeginRun() {
  const Vec3 here = GetTransform().Position();
  if (!built_ || here != builtFrom_) BuildFrom(here);
  runBegun_ = true;
  arrived_ = false;
}

void PathAnimation::Place(float distance, const Vec3& position) {
  Transform& t = GetTransform();
  // If all waypoints equal the start there is no segment and so no direction of travel; the
  // rotation is then left alone.
  if (faceAlongPath && curve_.SegmentCount() > 0)
    t.SetPositionAndRotation(position, LookRotation(curve_.DirectionAt(distance)));
  else
    t.SetPosition(position);
}

void PathAnimation::PlaceAt(float progress) {
  // Progress 0.25 on a curve 8 long gives distance 2. Back and elastic eases can leave 0..1, and
  // the curve clamps such distances to its ends.
  const float d = progress * curve_.Length();
  Place(d, curve_.PointAt(d));
}

void PathAnimation::PlaceAtEnd(bool atEnd) {
  // Start and End read the first and last point, which an empty curve does not have.
  if (curve_.Empty()) return;
  // The exact stored point, not a curve sample: arrival is exactly on the last waypoint.
  Place(atEnd ? curve_.Length() : 0.0f, atEnd ? curve_.End() : curve_.Start());
}

void PathAnimation::Arrived() {
  // Set before the callbacks, so that if one of them leads to BeginRun, the reset there is not
  // overwritten.
  arrived_ = true;
  InvokeAll(onEnd);
}

}  // namespace tf
