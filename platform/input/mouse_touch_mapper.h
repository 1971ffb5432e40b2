// The desktop mouse as the phone's finger: the left button drives the primary pointer and touch 0.
#pragma once
#include "platform/core/math.h"
#include "platform/input/input.h"

namespace tf {

class MouseTouchMapper {
 public:
  static constexpr int kMouseFingerId = 0;

  explicit MouseTouchMapper(Input& input) : input_(input) {}

  // The window in the cursor's units and its framebuffer in pixels; they differ on dense screens.
  void SetWindow(Vec2 windowSize, Vec2 framebufferSize);
  // Cursor coordinates as window systems report them: origin at the top-left, y down.
  void Button(bool down, double cursorX, double cursorY);
  void Move(double cursorX, double cursorY);
  // The window lost focus: a held button ends as a cancelled touch.
  void FocusLost();

  // Cursor coordinates to screen pixels, y up from the bottom-left.
  Vec2 ToScreen(double cursorX, double cursorY) const;
  bool Held() const { return held_; }

 private:
  Input& input_;
  Vec2 window_{1, 1}, framebuffer_{1, 1};
  bool held_ = false;
};

}  // namespace tf
