// An interface text: a string in the interface font, aligned in its element's rectangle.
#pragma once
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/ui/text_layout.h"

namespace tf {

class Text : public Component {
  TF_COMPONENT(Text, Component)
 public:
  std::string text;
  float fontSize = 40;  // reference units from descender to ascender
  Color color;
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool outline = false;
  Color outlineColor{0, 0, 0, 1};
  float lineSpacing = 1;
  bool touchTarget = false;  // texts let touches through to what is under them unless set

  static void Declare(TypeBuilder<Text>& t);

  const std::string& GetText() const { return text; }
  // Reuses the string's storage: no allocation once it has held a text this long.
  void SetText(std::string_view s) { text.assign(s.data(), s.size()); }
  // prefix + decimal value + suffix ("Level " 7, 5 "X"), without allocating once the storage has
  // held a text this long; a bare number always fits the string's inline storage.
  void SetNumber(int value, std::string_view prefix = {}, std::string_view suffix = {});
  void SetColor(const Color& c) { color = c; }
  void SetAlpha(float a) { color.a = a; }

  TextStyle Style() const;
  // Size of the laid-out text in reference units (0 when the font is missing).
  Vec2 PreferredSize() const;
  void Emit(const UiFrame& frame, float alpha, UiDrawList& out) const;

 private:
  mutable TextMeasure measure_;  // drawing measures again only after the text changed
};

}  // namespace tf
