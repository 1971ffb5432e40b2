// A small handle to one tween (slot + generation) that doubles as its fluent builder.
#pragma once
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/tween/tween_slot.h"

namespace tf {

class TweenSystem;

// Stays safe to use after the tween ends: every call on a stale handle does nothing. Settings
// that shape the start (delay, relative) take effect when made before the tween's first update,
// which is in the next tween phase after its creation.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(TweenSystem* system, std::uint32_t slot, std::uint32_t generation)
      : system_(system), slot_(slot), generation_(generation) {}

  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetDelay(float seconds);
  // count 1 plays once; kEndlessLoops (-1) repeats until killed.
  TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
  // The end value is an offset from the value at the start.
  TweenHandle& SetRelative(bool relative = true);
  // Up to two ids; SetId replaces the first, AddId sets the second.
  TweenHandle& SetId(std::string_view id);
  TweenHandle& SetId(TweenId id);
  TweenHandle& AddId(std::string_view id);
  // Runs once, after the last loop, in the tween phase. It may create, play or kill tweens,
  // this one included. Captures are stored inline (see InlineFunction).
  template <class F>
  TweenHandle& OnComplete(F&& callback) {
    if (TweenSlot* s = Slot()) s->onComplete = InlineFunction<void()>(std::forward<F>(callback));
    return *this;
  }

  TweenHandle& Play();
  TweenHandle& Pause();
  // Back to the start values, delay included, and paused.
  TweenHandle& Rewind();
  // Ends it where it stands, without its completion callback.
  void Kill();

  bool IsActive() const;   // not ended (playing, delayed or paused)
  bool IsPlaying() const;  // playing or in its delay
  explicit operator bool() const { return IsActive(); }

  // The tween's slot while it lives, else null. For the tween module's own components.
  TweenSlot* Slot() const;

 private:
  TweenSystem* system_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace tf
