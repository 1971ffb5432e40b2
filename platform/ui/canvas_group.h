// Fades and switches off a whole subtree of the interface at once.
#pragma once
#include "platform/core/component.h"

namespace tf {

// `alpha` multiplies the alpha of everything below it (nested groups multiply). A subtree whose
// alpha comes to 0, or that does not block touches, lets touches through to what is under it; a
// non-interactable group also lets them through and shows its buttons disabled.
class CanvasGroup : public Component {
  TF_COMPONENT(CanvasGroup, Component)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksTouches = true;

  static void Declare(TypeBuilder<CanvasGroup>& t);

  float Alpha() const { return alpha; }
  void SetAlpha(float a);  // clamped to 0..1; tweens fade through it
};

}  // namespace tf
