// A progress bar: a value between a minimum and a maximum shown by the fill element's extent.
#pragma once
#include <array>

#include "platform/core/component.h"
#include "platform/ui/rect_transform.h"

namespace tf {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct EnumNames<SliderDirection> {
  static constexpr std::array names{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

// The value is kept within [minValue, maxValue]; changing a bound re-clamps it, and a bound set
// past the other moves that one too. The fill element
// (usually a child image) is anchored from the start side to the value's fraction of the length.
class Slider : public Component {
  TF_COMPONENT(Slider, Component)
 public:
  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;

  static void Declare(TypeBuilder<Slider>& t);

  float Value() const { return value; }
  void SetValue(float v);
  void SetMinValue(float v);
  void SetMaxValue(float v);
  // 0 at the minimum, 1 at the maximum (0 when the two are equal).
  float NormalizedValue() const;
  // Places the fill element for the current value.
  void UpdateFill();

  void OnCreate() override;

 private:
  float Clamped(float v) const;
};

}  // namespace tf
