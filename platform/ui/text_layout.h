// Laying text out in an element's rectangle: lines, alignment, outline, glyph quads.
#pragma once
#include <array>
#include <string_view>

#include "platform/core/field_io.h"
#include "platform/ui/font.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_frame.h"

namespace tf {

enum class TextAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

template <>
struct EnumNames<TextAlignment> {
  static constexpr std::array names{"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
};

struct TextStyle {
  float size = 40;  // units (reference pixels) from descender to ascender
  Color color;
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool outline = false;
  Color outlineColor{0, 0, 0, 1};
  float lineSpacing = 1;
};

// Appends the glyph quads of `text` (outline quads of the whole text first, then the fill), laid
// out in the frame's rectangle; lines break at '\n' only. `alpha` multiplies both colours.
void EmitText(const Font& font, std::string_view text, const TextStyle& style, const UiFrame& frame, float alpha,
              UiDrawList& out);

}  // namespace tf
