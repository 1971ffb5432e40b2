// Authored tweens: fields, creation in the tween system, completion events.
#include "platform/tween/tween_component.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/tween/tween_system.h"

namespace tf {

// Turns authored fields into one transform tween and steers it through a handle. OnCreate checks
// the fields, interns both ids and builds the tween paused; OnFirstFrame starts it if autoplay is
// set. Later calls go through the same handle, which goes stale when the tween ends, and that is
// how Play knows whether to resume or to build again.
void TweenComponent::Declare(TypeBuilder<TweenComponent>& t) {
  t.Field("target", &TweenComponent::target);
  t.Field("property", &TweenComponent::property);
  t.Field("endValue", &TweenComponent::endValue);
  t.Field("duration", &TweenComponent::duration);
  t.Field("delay", &TweenComponent::delay);
  t.Field("ease", &TweenComponent::ease);
  t.Field("loops", &TweenComponent::loops);
  t.Field("loopType", &TweenComponent::loopType);
  t.Field("relative", &TweenComponent::relative);
  t.Field("id", &TweenComponent::id);
  t.Field("secondId", &TweenComponent::secondId);
  t.Field("autoplay", &TweenComponent::autoplay);
  t.Field("onComplete", &TweenComponent::onComplete);
  t.Method("Play", &TweenComponent::Play);
  t.Method("Kill", &TweenComponent::Kill);
  t.Method("Rewind", &TweenComponent::Rewind);
}

void TweenComponent::OnCreate() {
  if (!(std::isfinite(duration) && duration >= 0)) {
    LogError("tween", "duration " + std::to_string(duration) + " is not a time, using 0, at " + Owner().Path());
    // The field itself is overwritten, so a tween that Play builds later uses 0 as well.
    duration = 0;
  }
  if (target.IsSet() && !target.Get())
    LogError("tween", "tween target no longer exists, the tween does nothing, at " + Owner().Path());
  ids_[0] = TweenIds::Intern(id);
  ids_[1] = TweenIds::Intern(secondId);
  CreateTween(false);
}

void TweenComponent::OnFirstFrame() {
  const TweenSlot* s = tween_.Slot();
  // A tween killed before this frame has no slot and is not remade here; one that has already
  // captured its start value and was then paused stays paused.
  if (autoplay && s && s->state == TweenState::Paused && !s->started) tween_.Play();
}

void TweenComponent::OnDestroy() { tween_.Kill(); }

void TweenComponent::CreateTween(bool play) {
  TweenSystem* system = GetWorld().GetModule<TweenSystem>();
  if (!system) {
    LogError("tween", "no tween system in this world (InstallTweens), tween at " + Owner().Path());
    return;
  }
  SceneObject* object = target.IsSet() ? target.Get() : &Owner();
  if (!object) return;
  tween_ = system->Property(*object, property, endValue, duration);
  tween_.SetDelay(delay).SetLoops(loops, loopType).SetRelative(relative).SetEase(ease).SetId(ids_[0]);
  // Written into the slot directly, since AddId takes text and would look the name up again.
  if (TweenSlot* s = tween_.Slot()) s->ids[1] = ids_[1];
  // A Ref, not `this`: the component may be destroyed before its tween completes.
  tween_.OnComplete([self = Ref<TweenComponent>(this)] {
    if (TweenComponent* c = self.Get()) InvokeAll(c->onComplete);
  });
  // The system hands out tweens already playing, so this must happen before the next update.
  if (!play) tween_.Pause();
}

// A rebuilt tween captures its start value anew: a relative move by 2 from 0 ends at 2, and after
// another Play at 4.
void TweenComponent::Play() {
  if (tween_.IsActive())
    tween_.Play();
  else
    CreateTween(true);
}

void TweenComponent::Kill() { tween_.Kill(); }

void TweenComponent::Rewind() { tween_.Rewind(); }

}  // namespace tf
