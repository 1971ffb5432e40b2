// Folding raw finger and pointer events into the per-frame view.
#include "platform/input/input.h"

#include <string>

#include "platform/core/log.h"

namespace tf {

namespace {
// Collects finger and pointer events as they arrive and turns them into a stable view once per
// frame. Event calls write to the slots and to a count of pending pointer changes, and Sample
// alone publishes touches_ and the pointer's visible state from them. A slot outlives its finger
// until the end of the touch has been shown, so quick taps are not lost between frames.
constexpr int kMaxPointerChanges = 4;
}

// Lifted slots are passed over because a finger id can come down again before its previous touch
// has shown its end; the two then occupy separate slots.
Input::Slot* Input::LiveSlot(int fingerId) {
  for (Slot& s : slots_)
    if (s.used && !s.lifted && s.fingerId == fingerId) return &s;
  return nullptr;
}

int Input::LiveFingers() const {
  int n = 0;
  for (const Slot& s : slots_) n += s.used && !s.lifted;
  return n;
}

void Input::FingerDown(int fingerId, float x, float y) {
  // The listener hears the event before any check, so events rejected below reach it too.
  if (listener_) listener_->OnFinger(InputListener::Action::Down, fingerId, x, y);
  const Vec2 p(x, y);
  if (Slot* s = LiveSlot(fingerId)) {
    LogError("INPUT", "finger " + std::to_string(fingerId) + " went down twice, taken as a move");
    s->position = p;
    return;
  }
  Slot* free = nullptr;
  for (Slot& s : slots_)
    if (!s.used) {
      free = &s;
      break;
    }
  // Either limit refuses the finger: ten already down, or all twenty slots taken, which quick taps
  // between two samples can cause.
  if (!free || LiveFingers() >= kMaxFingers) {
    LogError("INPUT", "more than " + std::to_string(kMaxFingers) + " fingers down, finger " + std::to_string(fingerId) + " ignored");
    return;
  }
  *free = Slot{};
  free->used = true;
  free->fingerId = fingerId;
  free->sequence = nextSequence_++;
  free->downPosition = free->position = free->shownPosition = p;
  // Once the driving finger lifts, the next finger to go down takes over; fingers already down do
  // not.
  if (pointerFollowsTouches_ && pointerFinger_ < 0) {
    pointerFinger_ = fingerId;
    QueuePointerChange(true, p);
  }
}

void Input::FingerMove(int fingerId, float x, float y) {
  if (listener_) listener_->OnFinger(InputListener::Action::Move, fingerId, x, y);
  Slot* s = LiveSlot(fingerId);
  if (!s) {
    LogError("INPUT", "move of finger " + std::to_string(fingerId) + " that is not down, ignored");
    return;
  }
  s->position = Vec2(x, y);
  if (pointerFollowsTouches_ && pointerFinger_ == fingerId) pointerLatest_ = Vec2(x, y);
}

void Input::FingerUp(int fingerId, float x, float y) {
  if (listener_) listener_->OnFinger(InputListener::Action::Up, fingerId, x, y);
  Slot* s = LiveSlot(fingerId);
  if (!s) {
    LogError("INPUT", "release of finger " + std::to_string(fingerId) + " that is not down, ignored");
    return;
  }
  s->position = Vec2(x, y);
  // The slot stays in use so that Sample can still report the end, and LiveSlot stops finding it
  // from here on.
  s->lifted = true;
  if (pointerFollowsTouches_ && pointerFinger_ == fingerId) {
    pointerFinger_ = -1;
    QueuePointerChange(false, s->position);
  }
}

void Input::FingerCancel(int fingerId) {
  if (listener_) listener_->OnFinger(InputListener::Action::Cancel, fingerId, 0, 0);
  Slot* s = LiveSlot(fingerId);
  if (!s) return;  // platforms cancel liberally; nothing to do for a finger already up
  s->lifted = true;
  s->canceled = true;
  if (pointerFollowsTouches_ && pointerFinger_ == fingerId) {
    pointerFinger_ = -1;
    // A cancel brings no position of its own, so the pointer is released at the finger's last
    // known place.
    QueuePointerChange(false, s->position);
  }
}

void Input::CancelAll() {
  for (Slot& s : slots_)
    if (s.used && !s.lifted) FingerCancel(s.fingerId);
  // Still down here means a button holds the pointer, since cancelling a driving finger has
  // already released it.
  if (pointerDown_) PointerButton(false, pointerLatest_.x, pointerLatest_.y);
}

void Input::QueuePointerChange(bool down, Vec2 p) {
  pointerLatest_ = p;
  // Repeated states are not counted, so pending changes strictly alternate and a plain count can
  // stand for the whole queue.
  if (down == pointerDown_) return;
  pointerDown_ = down;
  // A burst of clicks between two frames: drop the newest unshown change instead of growing, which
  // keeps the queue alternating and ends in the right state.
  if (pointerPendingChanges_ == kMaxPointerChanges)
    --pointerPendingChanges_;
  else
    ++pointerPendingChanges_;
}

void Input::PointerButton(bool down, float x, float y) {
  if (listener_) listener_->OnPointer(down ? InputListener::Action::Down : InputListener::Action::Up, x, y);
  QueuePointerChange(down, Vec2(x, y));
}

void Input::PointerMove(float x, float y) {
  if (listener_) listener_->OnPointer(InputListener::Action::Move, x, y);
  pointerLatest_ = Vec2(x, y);
}

void Input::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    LogError("INPUT", "screen size " + std::to_string(width) + "x" + std::to_string(height) + " is not positive, kept " +
                          std::to_string(screenWidth_) + "x" + std::to_string(screenHeight_));
    return;
  }
  screenWidth_ = width;
  screenHeight_ = height;
}

void Input::Sample() {
  // Runs before the view is rebuilt, so a touch whose end was shown in the last frame is absent
  // from this one.
  for (Slot& s : slots_)
    if (s.used && s.endShown) s.used = false;

  // Touch indexes in the order the fingers went down (insertion sort over a handful of slots).
  int n = 0;
  for (int i = 0; i < kSlots; ++i) {
    if (!slots_[i].used) continue;
    int j = n++;
    // Slots are reused, so their index says nothing about age: if slot 0 holds sequence 7 and slot
    // 1 holds sequence 3, order_ becomes 1, 0.
    while (j > 0 && slots_[order_[j - 1]].sequence > slots_[i].sequence) {
      order_[j] = order_[j - 1];
      --j;
    }
    order_[j] = static_cast<std::uint8_t>(i);
  }

  touchCount_ = n;
  for (int k = 0; k < n; ++k) {
    Slot& s = slots_[order_[k]];
    Touch& t = touches_[k];
    t.fingerId = s.fingerId;
    t.startPosition = s.downPosition;
    if (!s.beganShown) {
      // Later movement (or the release) shows from the next frame on.
      s.beganShown = true;
      // Movement before this sample is not lost: a finger down at x 10 and already at x 30 shows
      // Began at 10, then a delta of 20 in the next frame.
      s.shownPosition = s.downPosition;
      t.phase = TouchPhase::Began;
      t.position = s.downPosition;
      t.deltaPosition = Vec2(0);
      continue;
    }
    t.position = s.position;
    t.deltaPosition = s.position - s.shownPosition;
    s.shownPosition = s.position;
    // Reached only after Began has been shown, which gives a quick tap its two frames. The final
    // frame still carries the last movement in its delta.
    if (s.lifted) {
      t.phase = s.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      s.endShown = true;
    } else {
      t.phase = (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
    }
  }

  pointerPressed_ = pointerReleased_ = false;
  const Vec2 previous = pointerPosition_;
  if (pointerPendingChanges_ > 0) {
    // One change per frame is enough of a rule to keep a fast click visible; the rest wait for
    // later samples.
    pointerHeld_ = !pointerHeld_;
    pointerPressed_ = pointerHeld_;
    pointerReleased_ = !pointerHeld_;
    --pointerPendingChanges_;
  }
  pointerPosition_ = pointerLatest_;
  pointerDelta_ = pointerPosition_ - previous;
}

// The reference points into the array that the next Sample rewrites, so copy the touch to keep it
// longer. A bad index yields finger id -1.
const Touch& Input::GetTouch(int index) const {
  if (index < 0 || index >= touchCount_) {
    static const Touch kNone{-1, TouchPhase::Canceled, Vec2(0), Vec2(0), Vec2(0)};
    LogError("INPUT", "touch index " + std::to_string(index) + " out of range, " + std::to_string(touchCount_) + " touches");
    return kNone;
  }
  return touches_[index];
}

}  // namespace tf
