// One finger on the screen as a frame sees it: phase, position and movement since the last frame.
#pragma once
#include <array>

#include "platform/core/field_io.h"
#include "platform/core/math.h"

namespace tf {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

template <>
struct EnumNames<TouchPhase> {
  static constexpr std::array names{"Began", "Moved", "Stationary", "Ended", "Canceled"};
};

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0};       // pixels, x right, y up from the bottom-left corner
  Vec2 deltaPosition{0};  // position change since the previous frame (zero when it began)
  Vec2 startPosition{0};  // where the finger went down
};

}  // namespace tf
