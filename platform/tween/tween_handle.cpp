// The fluent settings and control calls of one tween.
#include "platform/tween/tween_handle.h"

#include <cmath>

#include "platform/tween/tween_system.h"

namespace tf {

// Every call looks its slot up afresh by index and generation, so a default-built or outdated
// handle gets null and changes nothing. Settings are written straight into the slot and return the
// handle for chaining. Play and Pause only switch the state, while Rewind and Kill go to the tween
// system, which restores start values or retires the slot.
TweenSlot* TweenHandle::Slot() const { return system_ ? system_->Find(slot_, generation_) : nullptr; }

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (TweenSlot* s = Slot()) s->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (TweenSlot* s = Slot()) {
    s->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    // The clock runs up from minus the delay and the tween starts at 0, so a delay of 0.5 gives
    // -0.5. After the start only the stored delay changes, which Rewind uses.
    if (!s->started) s->clock = -static_cast<double>(s->delay);
  }
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
  if (TweenSlot* s = Slot()) {
    s->loops = count < 0 ? kEndlessLoops : (count == 0 ? 1 : count);
    s->loopType = type;
  }
  return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
  // At the start a relative end value is turned into an absolute one, so a later change is
  // ignored.
  if (TweenSlot* s = Slot())
    if (!s->started) s->relative = relative;
  return *this;
}

TweenHandle& TweenHandle::SetId(std::string_view id) { return SetId(TweenIds::Intern(id)); }

TweenHandle& TweenHandle::SetId(TweenId id) {
  if (TweenSlot* s = Slot()) s->ids[0] = id;
  return *this;
}

TweenHandle& TweenHandle::AddId(std::string_view id) {
  if (TweenSlot* s = Slot()) s->ids[1] = TweenIds::Intern(id);
  return *this;
}

TweenHandle& TweenHandle::Play() {
  if (TweenSlot* s = Slot())
    if (s->state == TweenState::Paused) s->state = TweenState::Playing;
  return *this;
}

TweenHandle& TweenHandle::Pause() {
  if (TweenSlot* s = Slot())
    if (s->state == TweenState::Playing) s->state = TweenState::Paused;
  return *this;
}

TweenHandle& TweenHandle::Rewind() {
  if (Slot()) system_->RewindSlot(slot_);
  return *this;
}

void TweenHandle::Kill() {
  if (Slot()) system_->Retire(slot_);
}

bool TweenHandle::IsActive() const { return Slot() != nullptr; }

bool TweenHandle::IsPlaying() const {
  const TweenSlot* s = Slot();
  return s && s->state == TweenState::Playing;
}

}  // namespace tf
