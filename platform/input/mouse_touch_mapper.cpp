// Mouse buttons and cursor moves into pointer and finger events.
#include "platform/input/mouse_touch_mapper.h"

#include "platform/core/log.h"

namespace tf {

// Feeds one mouse into Input as two parallel streams, the primary pointer and a finger with a
// fixed id. Positions go through ToScreen, which uses the sizes last accepted by SetWindow. held_
// keeps the finger stream paired: moves and releases reach it only after a press.
void MouseTouchMapper::SetWindow(Vec2 windowSize, Vec2 framebufferSize) {
  if (windowSize.x <= 0 || windowSize.y <= 0 || framebufferSize.x <= 0 || framebufferSize.y <= 0) {
    LogError("INPUT", "window or framebuffer size not positive, mouse mapping kept");
    return;
  }
  window_ = windowSize;
  framebuffer_ = framebufferSize;
  input_.SetScreenSize(static_cast<int>(framebufferSize.x), static_cast<int>(framebufferSize.y));
}

Vec2 MouseTouchMapper::ToScreen(double cursorX, double cursorY) const {
  const float sx = framebuffer_.x / window_.x, sy = framebuffer_.y / window_.y;
  // Scales, then flips y: with a window of 800x600 and a framebuffer of 1600x1200, cursor (100,
  // 50) becomes (200, 1100).
  return {static_cast<float>(cursorX) * sx, framebuffer_.y - static_cast<float>(cursorY) * sy};
}

void MouseTouchMapper::Button(bool down, double cursorX, double cursorY) {
  const Vec2 p = ToScreen(cursorX, cursorY);
  input_.PointerButton(down, p.x, p.y);
  // A repeated press or release would make Input log an error for the finger.
  if (down == held_) return;
  held_ = down;
  if (down)
    input_.FingerDown(kMouseFingerId, p.x, p.y);
  else
    input_.FingerUp(kMouseFingerId, p.x, p.y);
}

void MouseTouchMapper::Move(double cursorX, double cursorY) {
  const Vec2 p = ToScreen(cursorX, cursorY);
  input_.PointerMove(p.x, p.y);
  if (held_) input_.FingerMove(kMouseFingerId, p.x, p.y);
}

void MouseTouchMapper::FocusLost() {
  if (!held_) return;
  held_ = false;
  input_.FingerCancel(kMouseFingerId);
  // No cursor position comes with a focus loss, so the release uses the one last sampled.
  const Vec2 p = input_.PointerPosition();
  input_.PointerButton(false, p.x, p.y);
}

}  // namespace tf
