// The authorable choices of a tween: which transform property it drives and how it loops.
#pragma once
#include <array>
#include <cstdint>

#include "platform/core/field_io.h"

namespace tf {

// Restart jumps back to the start value for every loop; Yoyo plays every second loop backwards.
enum class LoopType : std::uint8_t { Restart, Yoyo };

// Transform properties a tween can drive. Single axes leave the other two axes alone, so other
// code (or another tween) may move those meanwhile.
enum class TweenProperty : std::uint8_t {
  Position,       // world position
  LocalPosition,
  LocalX,
  LocalY,
  LocalZ,
  LocalScale,
  LocalEuler,     // local rotation as Euler degrees
};

// Loop count meaning "forever".
inline constexpr int kEndlessLoops = -1;

template <>
struct EnumNames<LoopType> {
  static constexpr std::array names{"Restart", "Yoyo"};
};

template <>
struct EnumNames<TweenProperty> {
  static constexpr std::array names{"Position", "LocalPosition", "LocalX", "LocalY", "LocalZ", "LocalScale", "LocalEuler"};
};

}  // namespace tf
