// A sprite (or plain colour) filling an element's rectangle: simple, nine-sliced or filled.
#pragma once
#include <array>

#include "platform/core/component.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_frame.h"

namespace tf {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial };

template <>
struct EnumNames<ImageType> {
  static constexpr std::array names{"Simple", "Sliced", "Filled"};
};
template <>
struct EnumNames<FillMethod> {
  static constexpr std::array names{"Horizontal", "Vertical", "Radial"};
};

class Image : public Component {
  TF_COMPONENT(Image, Component)
 public:
  AssetRef<Sprite> sprite;  // none: a plain rectangle of `color`
  Color color;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;         // 0..1
  bool fillFromEnd = false;     // horizontal: from the right; vertical: from the top
  bool preserveAspect = false;  // simple images keep the sprite's shape, centred
  bool touchTarget = true;      // catches touches (and so blocks what is under it)

  static void Declare(TypeBuilder<Image>& t);

  void SetColor(const Color& c) { color = c; }
  void SetSprite(const Sprite* s) { sprite.asset = s; }
  void SetAlpha(float a) { color.a = a; }  // for tweens
  void SetFillAmount(float f);

  // Appends the image's quads; `tint` multiplies the colour (button looks, group alpha) and a
  // non-null `spriteOverride` replaces the sprite (a button's pressed or disabled sprite).
  void Emit(const UiFrame& frame, const Color& tint, const Sprite* spriteOverride, UiDrawList& out) const;
};

}  // namespace tf
