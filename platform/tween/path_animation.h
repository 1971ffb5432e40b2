// Path animation: moves its object along authored waypoints at constant speed and fires an end event on arrival.
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/scene_event.h"
#include "platform/tween/catmull_rom_path.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_handle.h"

namespace tf {

class TweenSystem;

// The waypoints are world positions. The path begins where the object stands when the run starts
// and passes smoothly through every waypoint (centripetal Catmull-Rom), at constant speed along the
// arc (with the default linear ease), arriving exactly on the last waypoint after `duration`
// seconds. The run is a tween of the tween system: it plays and stops by its id like any other,
// and a stop leaves the object where it is without the end event. Created paused at the
// component's creation; with `autoplay` it starts in its first frame.
class PathAnimation : public Component {
  TF_COMPONENT(PathAnimation, Component)
 public:
  std::vector<Vec3> waypoints;
  float duration = 1;  // seconds
  float delay = 0;
  Ease ease = Ease::Linear;
  std::string id;
  bool autoplay = true;
  bool faceAlongPath = false;  // turn the object's forward along the path as it moves
  SceneEventList onEnd;        // once per run, on arrival

  static void Declare(TypeBuilder<PathAnimation>& t);

  // Plays the paused run; once a run has ended or was stopped, starts a new one from here.
  void Play();
  // Stops where it is, without the end event.
  void Kill();
  // Length of the curve in world units: of the current or last run, from where it began; before a
  // run has begun, from where the object stands now.
  float Length();
  float Duration() const { return duration; }
  bool IsPlaying() const { return tween_.IsPlaying(); }
  bool HasArrived() const { return arrived_; }
  const TweenHandle& Tween() const { return tween_; }

  // Called by the tween system.
  void BeginRun();
  void PlaceAt(float progress);
  void PlaceAtEnd(bool atEnd);
  void Arrived();

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  TweenSystem* System() const;
  void BuildFrom(const Vec3& start);
  void CreateRun(bool play);
  void Place(float distance, const Vec3& position);

  CatmullRomPath curve_;
  Vec3 builtFrom_{0};
  bool built_ = false;
  bool arrived_ = false;
  bool runBegun_ = false;  // the curve belongs to a run that has begun
  TweenId tweenId_ = kNoTweenId;
  TweenHandle tween_;
};

}  // namespace tf
