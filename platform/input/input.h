// Touches and the primary pointer: raw events from a backend become one consistent view per frame.
#pragma once
#include <array>
#include <cstdint>

#include "platform/core/math.h"
#include "platform/input/touch.h"

namespace tf {

// Hears every event a backend (or a driver) hands the input module, as it was handed: a recording
// of them played back through the same operations gives the same frames.
class InputListener {
 public:
  enum class Action { Down, Move, Up, Cancel };
  virtual ~InputListener() = default;
  virtual void OnFinger(Action action, int fingerId, float x, float y) = 0;
  virtual void OnPointer(Action action, float x, float y) = 0;  // Down, Move or Up
};

// Backends call the event operations whenever the platform reports something; the input system
// calls Sample() once at the start of every frame. Between two samples the view does not change.
//
// Per frame, a touch that went down shows Began (at the point where it went down), then Moved or
// Stationary while it stays down, then Ended or Canceled once, and is gone the frame after. A
// finger that goes down and up between two frames still shows Began in one frame and Ended in the
// next. Touch indexes follow the order in which the fingers went down. Nothing allocates.
class Input {
 public:
  static constexpr int kMaxFingers = 10;  // fingers down at once; more are ignored with an error

  // ---- events from a backend (pixels, x right, y up from the bottom-left corner) ----
  void FingerDown(int fingerId, float x, float y);
  void FingerMove(int fingerId, float x, float y);
  void FingerUp(int fingerId, float x, float y);
  void FingerCancel(int fingerId);
  void PointerButton(bool down, float x, float y);
  void PointerMove(float x, float y);
  // Focus lost: every finger is cancelled and the pointer released.
  void CancelAll();
  void SetScreenSize(int width, int height);
  // Touch-only backends: the first finger down also drives the primary pointer.
  void SetPointerFollowsTouches(bool follow) { pointerFollowsTouches_ = follow; }
  // Null: none (the default).
  void SetListener(InputListener* listener) { listener_ = listener; }

  // Turns the events since the previous call into this frame's view.
  void Sample();

  // ---- this frame's view ----
  int TouchCount() const { return touchCount_; }
  // The touch at `index` (0 to TouchCount() - 1); out of range is logged and reads as a cancelled touch.
  const Touch& GetTouch(int index) const;

  bool PointerHeld() const { return pointerHeld_; }
  bool PointerPressed() const { return pointerPressed_; }    // went down this frame
  bool PointerReleased() const { return pointerReleased_; }  // went up this frame
  Vec2 PointerPosition() const { return pointerPosition_; }
  Vec2 PointerDelta() const { return pointerDelta_; }

  Vec2 ScreenSize() const { return Vec2(screenWidth_, screenHeight_); }
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }

 private:
  static constexpr int kSlots = 2 * kMaxFingers;  // fingers down plus those still to report their end

  struct Slot {
    bool used = false;
    bool lifted = false;       // up or cancelled since it went down
    bool canceled = false;
    bool beganShown = false;   // Began has been in a frame
    bool endShown = false;     // Ended / Canceled has been in a frame: free at the next sample
    int fingerId = 0;
    std::uint32_t sequence = 0;  // order of going down, for touch indexes
    Vec2 downPosition{0}, position{0}, shownPosition{0};
  };

  Slot* LiveSlot(int fingerId);
  int LiveFingers() const;
  void QueuePointerChange(bool down, Vec2 p);

  std::array<Slot, kSlots> slots_{};
  std::array<Touch, kSlots> touches_{};
  std::array<std::uint8_t, kSlots> order_{};
  int touchCount_ = 0;
  std::uint32_t nextSequence_ = 1;

  // The pointer: state changes queue up and each frame takes at most one, so a click that goes
  // down and up between two frames shows pressed in one frame and released in the next. The
  // position is always the latest reported.
  bool pointerDown_ = false;      // as the events left it
  int pointerPendingChanges_ = 0;
  bool pointerHeld_ = false, pointerPressed_ = false, pointerReleased_ = false;
  Vec2 pointerLatest_{0}, pointerPosition_{0}, pointerDelta_{0};
  bool pointerFollowsTouches_ = false;
  int pointerFinger_ = -1;  // the finger driving the pointer when it follows touches

  int screenWidth_ = 1080, screenHeight_ = 1920;
  InputListener* listener_ = nullptr;
};

}  // namespace tf
