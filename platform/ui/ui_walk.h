// Visits a canvas tree in drawing order with each element's frame and inherited group state.
#pragma once
#include "platform/core/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace tf {

struct UiWalkState {
  UiFrame frame;
  float alpha = 1;          // product of the canvas groups above
  bool interactable = true; // every group above is interactable
  bool blocks = true;       // every group above blocks touches
  Button* button = nullptr; // the nearest enabled button on this object or above
};

// What one object contributes; components are the enabled ones on that object.
struct UiNode {
  SceneObject& object;
  const UiWalkState& state;
  Image* image;
  Text* text;
  Button* button;
};

namespace detail {

struct UiParts {
  RectTransform* rect = nullptr;
  CanvasGroup* group = nullptr;
  Button* button = nullptr;
  Slider* slider = nullptr;
  Image* image = nullptr;
  Text* text = nullptr;
};

inline UiParts FindUiParts(const SceneObject& o) {
  static const TypeInfo& kRect = TypeOf<RectTransform>();
  static const TypeInfo& kGroup = TypeOf<CanvasGroup>();
  static const TypeInfo& kButton = TypeOf<Button>();
  static const TypeInfo& kSlider = TypeOf<Slider>();
  static const TypeInfo& kImage = TypeOf<Image>();
  static const TypeInfo& kText = TypeOf<Text>();
  UiParts p;
  for (Component* c : o.Components()) {
    const TypeInfo& t = c->Type();
    if (t.IsA(kRect)) p.rect = static_cast<RectTransform*>(c);  // placement applies even when disabled
    if (!c->Enabled()) continue;
    if (t.IsA(kImage)) p.image = p.image ? p.image : static_cast<Image*>(c);
    else if (t.IsA(kText)) p.text = p.text ? p.text : static_cast<Text*>(c);
    else if (t.IsA(kButton)) p.button = static_cast<Button*>(c);
    else if (t.IsA(kGroup)) p.group = static_cast<CanvasGroup*>(c);
    else if (t.IsA(kSlider)) p.slider = static_cast<Slider*>(c);
  }
  return p;
}

template <class Visit>
void WalkUi(SceneObject& o, const UiWalkState& parent, bool isCanvasRoot, Visit& visit) {
  if (!o.ActiveInHierarchy()) return;
  const UiParts p = FindUiParts(o);
  UiWalkState s = parent;
  if (p.group) {
    s.alpha *= p.group->alpha;
    s.interactable = s.interactable && p.group->interactable;
    s.blocks = s.blocks && p.group->blocksTouches;
  }
  if (s.alpha <= 0) return;  // nothing below shows or catches touches
  if (p.rect && !isCanvasRoot) s.frame = p.rect->FrameIn(parent.frame);
  if (p.slider) p.slider->UpdateFill();  // before the fill child is laid out
  if (p.button) s.button = p.button;
  visit(UiNode{o, s, p.image, p.text, p.button});
  for (Transform* child : o.transform.Children()) WalkUi(child->Owner(), s, false, visit);
}

}  // namespace detail

template <class Visit>
void WalkCanvas(Canvas& canvas, Visit&& visit) {
  UiWalkState root;
  root.frame = canvas.Frame();
  detail::WalkUi(canvas.Owner(), root, true, visit);
}

}  // namespace tf
