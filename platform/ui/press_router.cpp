// Press routing: begin and end on the same usable button; dragging off and lifting elsewhere cancels.
#include "platform/ui/press_router.h"

#include "platform/input/input.h"
#include "platform/ui/button.h"

namespace tf {

PressRouter::Press* PressRouter::Find(int fingerId) {
  for (Press& p : presses_)
    if (p.used && p.fingerId == fingerId) return &p;
  return nullptr;
}

bool PressRouter::Pressing() const {
  for (const Press& p : presses_)
    if (p.used) return true;
  return false;
}

bool PressRouter::NeedsHitTest(const Input& input) const {
  // A held press needs testing even when no touch began, because Update compares the button under
  // the finger with the one it started on.
  if (Pressing()) return true;
  for (int i = 0; i < input.TouchCount(); ++i)
    if (input.GetTouch(i).phase == TouchPhase::Began) return true;
  return false;
}

// Drops every press without a click and takes the pressed look off buttons that still exist.
void PressRouter::Clear() {
  for (Press& p : presses_) {
    if (Button* b = p.button.Get()) b->pressedLook_ = false;
    p = Press{};
  }
}

void PressRouter::Update(const Input& input, const HitTest& hitTest, std::vector<Ref<Button>>& clicks) {
  // All looks go off before any touch is handled, then come back for fingers still over their
  // button. Doing this per touch could undo the look another finger had just set on the same
  // button.
  for (Press& p : presses_)
    if (p.used)
      if (Button* b = p.button.Get()) b->pressedLook_ = false;

  for (int i = 0; i < input.TouchCount(); ++i) {
    const Touch& t = input.GetTouch(i);
    Press* p = Find(t.fingerId);
    switch (t.phase) {
      case TouchPhase::Began: {
        if (p) *p = Press{};  // a reused finger id starts over
        Button* b = hitTest(t.position);
        if (!b) break;
        // Takes the first free slot. With all 20 in use the touch is ignored and its button shows
        // no pressed look.
        for (Press& slot : presses_)
          if (!slot.used) {
            slot = Press{true, t.fingerId, Ref<Button>(b)};
            b->pressedLook_ = true;
            break;
          }
        break;
      }
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (p) {
          Button* b = p->button.Get();
          // The button no longer exists, so the slot is freed and the later lift cannot click.
          if (!b)
            *p = Press{};
          else if (hitTest(t.position) == b)
            b->pressedLook_ = true;
        }
        break;
      case TouchPhase::Ended:
        if (p) {
          Button* b = p->button.Get();
          // Only a lift over the starting button counts. The click is just queued here, so no
          // handler runs while presses_ is being walked.
          if (b && hitTest(t.position) == b) clicks.emplace_back(b);
          *p = Press{};
        }
        break;
      case TouchPhase::Canceled:
        if (p) *p = Press{};
        break;
    }
  }
  // A press whose finger has gone without an end (a backend that dropped it) is forgotten.
  for (Press& p : presses_) {
    // Ended and cancelled touches have already freed their slots above, so this catches only
    // fingers absent from the current touch list.
    if (!p.used) continue;
    bool present = false;
    for (int i = 0; i < input.TouchCount() && !present; ++i) present = input.GetTouch(i).fingerId == p.fingerId;
    if (!present) p = Press{};
  }
}

}  // namespace tf
