// An authored tween: a transform tween described by fields in content, with an id and an end event.
#pragma once
#include "platform/core/component.h"
#include "platform/core/scene_event.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_handle.h"
#include "platform/tween/tween_settings.h"

namespace tf {

class TweenSystem;

// Its tween is made, paused, at the component's creation, so Play(id) finds it from then on;
// with `autoplay` it starts in the component's first frame, otherwise it waits for Play(id) (or
// the Play method, from a scene event). It lives until it completes or is killed.
class TweenComponent : public Component {
  TF_COMPONENT(TweenComponent, Component)
 public:
  Ref<SceneObject> target;  // empty: this component's own object
  TweenProperty property = TweenProperty::LocalPosition;
  Vec3 endValue{0, 0, 0};  // single axes use their own component (localY reads endValue.y)
  float duration = 1;
  float delay = 0;
  Ease ease = kDefaultEase;
  int loops = 1;  // -1: endless
  LoopType loopType = LoopType::Restart;
  bool relative = false;
  PoolString id;        // pooled, as every string of a component that is cloned while playing
  PoolString secondId;  // a second id it also answers to: played under one, stopped under another
  bool autoplay = true;
  SceneEventList onComplete;

  static void Declare(TypeBuilder<TweenComponent>& t);

  // Plays the paused tween; once it has completed or been killed, starts a fresh one.
  void Play();
  void Kill();
  void Rewind();
  const TweenHandle& Tween() const { return tween_; }

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  void CreateTween(bool play);

  TweenHandle tween_;
  TweenId ids_[2] = {kNoTweenId, kNoTweenId};
};

}  // namespace tf
