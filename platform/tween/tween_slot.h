// One tween's state, as the tween system stores it in its slot pool.
#pragma once
#include <cstdint>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tween/ease.h"
#include "platform/tween/inline_function.h"
#include "platform/tween/shake_motion.h"
#include "platform/tween/tween_ids.h"
#include "platform/tween/tween_settings.h"

namespace tf {

// What a tween writes. The first values match TweenProperty one for one.
enum class TweenKind : std::uint8_t {
  Position,
  LocalPosition,
  LocalX,
  LocalY,
  LocalZ,
  LocalScale,
  LocalEuler,
  ShakeScale,  // local scale shaken around its rest value
  PunchScale,  // local scale punched away from its rest value and back
  Value,       // float, 2D, 3D vector or colour handed to a setter
  Path,        // a path animation's object moved along its curve
};

static_assert(static_cast<int>(TweenKind::LocalEuler) == static_cast<int>(TweenProperty::LocalEuler) &&
                  static_cast<int>(TweenKind::LocalX) == static_cast<int>(TweenProperty::LocalX),
              "transform kinds mirror TweenProperty");

enum class TweenState : std::uint8_t {
  Free,        // in the free list
  Paused,      // waiting for Play (authored with autoplay off, rewound or paused)
  Playing,     // delay or run in progress
  Completing,  // its completion callback runs now; freed right after
  Dead,        // killed or completed; recycled once the active list has dropped it
};

// Hot fields first: the per-frame update reads little more than the first cache line.
struct TweenSlot {
  TweenState state = TweenState::Free;
  TweenKind kind = TweenKind::LocalPosition;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  bool started = false;   // start values captured (the delay is over)
  bool relative = false;  // `to` is an offset from the start value until started
  bool owned = false;     // `target` was given: the tween ends silently when it dies
  std::uint32_t generation = 1;
  float duration = 0;
  float inverseDuration = 0;  // 0 for a zero duration
  double clock = 0;  // seconds into the current loop; negative during the delay
  int loop = 0;      // loops finished so far (for endless ones only its parity is kept)
  int loops = 1;     // kEndlessLoops: forever
  float delay = 0;
  RefBase target;    // scene object for transform kinds, any owner object for values
  Vec4 from{0}, to{0};  // start and end; for shakes and punches: rest value and strength

  InlineFunction<void(const Vec4&)> setter;  // Value
  ShakeMotion shake;                         // ShakeScale
  int vibrato = 0;                           // PunchScale: half-swings
  float elasticity = 1;                      // PunchScale
  RefBase path;                              // Path: the PathAnimation
  TweenId ids[2] = {kNoTweenId, kNoTweenId};
  InlineFunction<void()> onComplete;

  bool Live() const { return state == TweenState::Paused || state == TweenState::Playing || state == TweenState::Completing; }
  bool HasId(TweenId id) const { return id != kNoTweenId && (ids[0] == id || ids[1] == id); }
};

}  // namespace tf
