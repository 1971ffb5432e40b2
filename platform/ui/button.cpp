// Button fields, looks and clicks.
#include "platform/ui/button.h"

#include "platform/core/scene_object.h"
#include "platform/ui/canvas_group.h"

namespace tf {

// Works out whether a button can be pressed, what a press runs, and which image, tint and sprite
// show its state. LookTint and LookSprite take usability from the caller and read pressedLook_
// themselves, a flag that PressRouter can reach as a friend.
void Button::Declare(TypeBuilder<Button>& t) {
  t.Field("interactable", &Button::interactable);
  t.Field("transition", &Button::transition);
  t.Field("targetImage", &Button::targetImage);
  t.Field("normalColor", &Button::normalColor);
  t.Field("pressedColor", &Button::pressedColor);
  t.Field("disabledColor", &Button::disabledColor);
  t.Field("pressedSprite", &Button::pressedSprite);
  t.Field("disabledSprite", &Button::disabledSprite);
  t.Field("onClick", &Button::onClick);
  t.Method("Click", &Button::Click);
}

bool Button::Usable() const {
  if (!interactable || !IsActiveAndEnabled()) return false;
  // The walk starts at the button's own object, so a group beside the button counts as well as
  // those above. Disabled groups are passed over.
  for (const SceneObject* o = &Owner(); o; o = o->Parent())
    for (Component* c : o->Components())
      if (c->Type().IsA(TypeOf<CanvasGroup>()) && c->Enabled() && !static_cast<CanvasGroup*>(c)->interactable) return false;
  return true;
}

void Button::Click() {
  InvokeAll(onClick);
  if (clickHook) clickHook(*this);
}

Image* Button::LookTarget() const {
  if (Image* i = targetImage.Get()) return i;
  return Owner().GetComponent<Image>();
}

Color Button::LookTint(bool usable) const {
  if (transition != ButtonTransition::ColorTint) return Color{1, 1, 1, 1};
  if (!usable) return disabledColor;
  return pressedLook_ ? pressedColor : normalColor;
}

const Sprite* Button::LookSprite(bool usable) const {
  if (transition != ButtonTransition::SpriteSwap) return nullptr;
  // Disabled wins over pressed. Null stands for no replacement sprite, which is also the unpressed
  // result.
  if (!usable) return disabledSprite.Get();
  return pressedLook_ ? pressedSprite.Get() : nullptr;
}

}  // namespace tf
