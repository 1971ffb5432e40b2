// Placement of an interface element inside its parent's rectangle: anchors, pivot, size.
#pragma once
#include "platform/core/component.h"
#include "platform/ui/ui_frame.h"

namespace tf {

class Canvas;

// The anchored position, scale and rotation are the object's own transform, so the tweens and
// code that move, scale or turn a transform move interface elements too:
//   anchored position = local position x, y (reference units, pivot relative to the anchor point)
//   scale             = local scale x, y
//   rotation          = the local rotation's turn about z (counter-clockwise on screen)
// The parent rectangle is the nearest RectTransform up the object tree, else the canvas.
// The element's size is (anchorMax - anchorMin) * parent size + `size`.
class RectTransform : public Component {
  TF_COMPONENT(RectTransform, Component)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size{100, 100};  // added to the anchored span

  static void Declare(TypeBuilder<RectTransform>& t);

  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);
  // Stretch helper: anchors at the parent's corners with no extra size.
  void StretchToParent();

  // This element's frame given its parent's.
  UiFrame FrameIn(const UiFrame& parent) const;
  // Computed on demand by walking up to the canvas (the draw pass computes frames top-down).
  UiFrame ScreenFrame() const;
  // Axis-aligned bounds of the element on screen, pixels, y up.
  UiRect ScreenRect() const;
  // The pivot's screen position in pixels (what the game flies coins from and to).
  Vec2 ScreenPosition() const;
  // Moves the element so its pivot lands on a screen pixel position.
  void SetScreenPosition(Vec2 pixels);
  // The size of the element's rectangle in reference units.
  Vec2 RectSize() const;

  // The parent frame (nearest RectTransform above, else the canvas, else the bare screen).
  UiFrame ParentFrame() const;
};

}  // namespace tf
