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
  // A line wider than the element's rectangle is drawn smaller until it fits (counters and prices
  // whose numbers grow); others keep their size and may run over.
  bool shrinkToFit = false;

  static void Declare(TypeBuilder<Text>& t);

  const std::string& GetText() const { return text; }
  // Reuses the string's storage: no allocation once it has held a text this long.
  void SetText(std::string_view s) { text.assign(s.data(), s.size()); }
  // prefix + decimal value + suffix ("Level " 7, 5 "X"), without allocating once the storage has
  // held a text this long; a bare number always fits the string's inline storage.
  void SetNumber(int value, std::string_view prefix = {}, std::string_view suffix = {});
  // The same in the short form of small boxes (100K, 1.2M).
  void SetCompactNumber(int value, std::string_view prefix = {}, std::string_view suffix = {});
  void SetColor(const Color& c) { color = c; }
  void SetAlpha(float a) { color.a = a; }

  TextStyle Style() const;
  // The font size it is drawn at in a rectangle this wide: fontSize, or less when it shrinks to fit.
  float FittedSize(float rectWidth) const;
  // The screen rectangle the laid-out lines cover in an element's frame (empty without a font).
  UiRect LaidOutRect(const UiFrame& frame) const;
  // Size of the laid-out text in reference units (0 when the font is missing).
  Vec2 PreferredSize() const;
  void Emit(const UiFrame& frame, float alpha, UiDrawList& out) const;

 private:
  mutable TextMeasure measure_;  // drawing measures again only after the text changed
};

}  // namespace tf
