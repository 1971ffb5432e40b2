// A pressable element: invokes its events when a touch begins and ends on it while interactable.
#pragma once
#include <array>
#include <functional>

#include "platform/core/component.h"
#include "platform/core/scene_event.h"
#include "platform/ui/image.h"

namespace tf {

enum class ButtonTransition { None, ColorTint, SpriteSwap };

template <>
struct EnumNames<ButtonTransition> {
  static constexpr std::array names{"None", "ColorTint", "SpriteSwap"};
};

// A press is a touch that begins on the button and ends on it (dragging off and lifting
// elsewhere cancels it). The touch is still an ordinary touch for the game.
// Looks: the target image (this object's image unless set) is tinted by the state's colour
// (ColorTint) or shows the state's sprite (SpriteSwap). Disabled is shown while the button, or a
// canvas group above it, is not interactable.
class Button : public Component {
  TF_COMPONENT(Button, Component)
 public:
  bool interactable = true;
  ButtonTransition transition = ButtonTransition::ColorTint;
  Ref<Image> targetImage;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.6f, 0.6f, 0.6f, 0.6f};
  AssetRef<Sprite> pressedSprite;
  AssetRef<Sprite> disabledSprite;
  SceneEventList onClick;
  // Called after the scene events; set from code.
  std::function<void(Button&)> clickHook;

  static void Declare(TypeBuilder<Button>& t);

  bool IsInteractable() const { return interactable; }
  void SetInteractable(bool on) { interactable = on; }
  // Interactable here and in every canvas group above, and active.
  bool Usable() const;
  // A finger that began on it is over it now.
  bool ShowsPressed() const { return pressedLook_; }
  // What a completed press does: the scene events, then the hook.
  void Click();

  // The image the look applies to: `targetImage`, else this object's image.
  Image* LookTarget() const;
  Color LookTint(bool usable) const;
  const Sprite* LookSprite(bool usable) const;

 private:
  friend class PressRouter;
  bool pressedLook_ = false;
};

}  // namespace tf
