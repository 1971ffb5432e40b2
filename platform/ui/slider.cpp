// Slider clamping and fill placement.
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace tf {

void Slider::Declare(TypeBuilder<Slider>& t) {
  t.Field("minValue", &Slider::minValue);
  t.Field("maxValue", &Slider::maxValue);
  t.Field("value", &Slider::value);
  t.Field("wholeNumbers", &Slider::wholeNumbers);
  t.Field("direction", &Slider::direction);
  t.Field("fillRect", &Slider::fillRect);
}

float Slider::Clamped(float v) const {
  if (wholeNumbers) v = std::round(v);
  // std::clamp needs its lower bound first, and the public fields may be set the wrong way round,
  // hence the min and max.
  return std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

// Sets the value and moves the fill together; writing the field directly leaves the fill where it
// was.
void Slider::SetValue(float v) {
  value = Clamped(v);
  UpdateFill();
}

// A bound moved past the other one takes it along, so the span never turns inside out.
void Slider::SetMinValue(float v) {
  minValue = wholeNumbers ? std::round(v) : v;
  maxValue = std::max(maxValue, minValue);
  SetValue(value);
}

// The mirror of SetMinValue: on a range of 0 to 10, a new maximum of -5 moves the minimum to -5
// too. SetValue then pulls the value into the new range and redraws the fill.
void Slider::SetMaxValue(float v) {
  maxValue = wholeNumbers ? std::round(v) : v;
  minValue = std::min(minValue, maxValue);
  SetValue(value);
}

float Slider::NormalizedValue() const {
  // An empty range would divide by zero, so it counts as unfilled.
  if (maxValue == minValue) return 0;
  return std::clamp((Clamped(value) - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::UpdateFill() {
  RectTransform* fill = fillRect.Get();
  if (!fill) return;
  // Only the anchors move, so the fill follows its parent's size. From 2 to 10, a value of 4 gives
  // t = 0.25; RightToLeft then spans 0.75 to 1.
  const float t = NormalizedValue();
  switch (direction) {
    case SliderDirection::LeftToRight: fill->anchorMin = {0, 0}, fill->anchorMax = {t, 1}; break;
    case SliderDirection::RightToLeft: fill->anchorMin = {1 - t, 0}, fill->anchorMax = {1, 1}; break;
    case SliderDirection::BottomToTop: fill->anchorMin = {0, 0}, fill->anchorMax = {1, t}; break;
    case SliderDirection::TopToBottom: fill->anchorMin = {0, 1 - t}, fill->anchorMax = {1, 1}; break;
  }
}

// The bounds are put in order before the value is clamped and the fill is placed from them.
void Slider::OnCreate() {
  if (minValue > maxValue) {
    LogError("UI", "slider minValue above maxValue (swapped), " + Owner().Path());
    std::swap(minValue, maxValue);
  }
  value = Clamped(value);
  UpdateFill();
}

}  // namespace tf
