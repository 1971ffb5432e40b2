// Laying text out in an element's rectangle: lines, alignment, outline, glyph quads.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// What a text measures, kept by the text that owns it and measured again only when its string,
// line spacing or font changes: sizes are linear in the font size, so one measure serves every
// size (world texts change size every frame). No allocation once it has held a text this long
// (short texts fit the string's inline storage).
class TextMeasure {
 public:
  // Measures `text` unless it is what was measured last; true when it measured.
  bool Update(const Font& font, std::string_view text, float lineSpacing);
  // Block size and the width of line `i`, at `size`.
  Vec2 Block(float size) const { return block_ * (size / Font::kRasterSize); }
  float LineWidth(std::size_t i, float size) const {
    return (i < kInlineLines ? inlineLines_[i] : moreLines_[i - kInlineLines]) * (size / Font::kRasterSize);
  }

 private:
  std::string text_;
  float lineSpacing_ = 0;
  const Font* font_ = nullptr;
  std::uint32_t fontVersion_ = 0;
  bool measured_ = false;
  Vec2 block_{0};
  // Line widths: interface texts have a few lines, kept inline so a first measure allocates nothing.
  static constexpr std::size_t kInlineLines = 6;
  std::array<float, kInlineLines> inlineLines_{};
  std::vector<float> moreLines_;
};

// Appends the glyph quads of `text` (outline quads of the whole text first, then the fill), laid
// out in the frame's rectangle; lines break at '\n' only. `alpha` multiplies both colours.
// `measure` keeps the text's measurements between frames; without one the text is measured here.
void EmitText(const Font& font, std::string_view text, const TextStyle& style, const UiFrame& frame, float alpha,
              UiDrawList& out, TextMeasure* measure = nullptr);

}  // namespace tf
