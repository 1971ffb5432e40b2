// Ease curves: map a tween's linear progress 0..1 to the eased progress.
#pragma once
#include <array>
#include <cstdint>

#include "platform/core/field_io.h"

namespace tf {

// The standard easing family. Every curve starts at exactly 0 and ends at exactly 1; back and
// elastic curves leave 0..1 in between.
enum class Ease : std::uint8_t {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// What a tween uses unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for linear progress t (clamped to 0..1 first).
float EaseValue(Ease ease, float t);

template <>
struct EnumNames<Ease> {
  static constexpr std::array names{
      "Linear",
      "InQuad", "OutQuad", "InOutQuad",
      "InCubic", "OutCubic", "InOutCubic",
      "InQuart", "OutQuart", "InOutQuart",
      "InQuint", "OutQuint", "InOutQuint",
      "InSine", "OutSine", "InOutSine",
      "InExpo", "OutExpo", "InOutExpo",
      "InCirc", "OutCirc", "InOutCirc",
      "InBack", "OutBack", "InOutBack",
      "InElastic", "OutElastic", "InOutElastic",
      "InBounce", "OutBounce", "InOutBounce",
  };
};
static_assert(EnumNames<Ease>::names.size() == static_cast<std::size_t>(Ease::InOutBounce) + 1, "a name for every ease");

}  // namespace tf
