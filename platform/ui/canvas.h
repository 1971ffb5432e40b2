// The screen-space overlay canvas: lays its tree out in reference units scaled to the screen.
#pragma once
#include "platform/core/component.h"
#include "platform/ui/ui_frame.h"

namespace tf {

class World;

// Scaling: with w = screen width / reference width and h = screen height / reference height, the
// scale factor is 2^lerp(log2 w, log2 h, matchWidthOrHeight). 0 keeps the reference width across
// the screen (taller phones get more height), 1 keeps the reference height, values between blend
// in log space so halving one side and doubling the other cancel out. One reference unit is
// `ScaleFactor()` pixels; the canvas spans screen / ScaleFactor() units from the bottom-left.
class Canvas : public Component {
  TF_COMPONENT(Canvas, Component)
 public:
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;
  int sortOrder = 0;  // higher draws later and takes touches first; ties go by hierarchy order

  static void Declare(TypeBuilder<Canvas>& t);

  static float ScaleFactorFor(Vec2 screen, Vec2 reference, float match);
  // Screen size in pixels as the interface sees it: the world's Input, else the reference 1080x1920.
  static Vec2 ScreenSize(World& world);

  float ScaleFactor() const;
  // Size of the canvas in reference units.
  Vec2 Size() const;
  // The frame its direct children are laid out in: units from the bottom-left, scaled to pixels.
  UiFrame Frame() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  int listIndex_ = -1;  // place in the interface system's canvas list
};

}  // namespace tf
