// Follows each finger from the button it went down on to where it lifts, and collects clicks.
#pragma once
#include <array>
#include <functional>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/math.h"

namespace tf {

class Button;
class Input;

class PressRouter {
 public:
  // The topmost usable button under a screen pixel, or null (nothing there, or blocked).
  using HitTest = std::function<Button*(Vec2)>;

  // True when this frame's touches could start, show or finish a press.
  bool NeedsHitTest(const Input& input) const;
  // Updates presses and the pressed looks from this frame's touches; completed presses are
  // appended to `clicks` (invoked by the caller once routing is done).
  void Update(const Input& input, const HitTest& hitTest, std::vector<Ref<Button>>& clicks);
  void Clear();
  bool Pressing() const;

 private:
  struct Press {
    bool used = false;
    int fingerId = 0;
    Ref<Button> button;
  };
  Press* Find(int fingerId);

  std::array<Press, 20> presses_{};
};

}  // namespace tf
