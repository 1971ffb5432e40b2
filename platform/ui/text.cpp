// Interface text fields, number formatting and drawing.
#include "platform/ui/text.h"

#include <algorithm>

#include "platform/ui/number_format.h"
#include "platform/ui/ui_assets.h"

namespace tf {

// Binds each key to its member, so a key renamed here no longer matches content written with the
// old one. The private measure_ is left out because it is derived from these fields.
void Text::Declare(TypeBuilder<Text>& t) {
  t.Field("text", &Text::text);
  t.Field("fontSize", &Text::fontSize);
  t.Field("color", &Text::color);
  t.Field("alignment", &Text::alignment);
  t.Field("outline", &Text::outline);
  t.Field("outlineColor", &Text::outlineColor);
  t.Field("lineSpacing", &Text::lineSpacing);
  t.Field("touchTarget", &Text::touchTarget);
  t.Field("shrinkToFit", &Text::shrinkToFit);
}

void Text::SetNumber(int value, std::string_view prefix, std::string_view suffix) { AssignNumber(text, value, prefix, suffix); }

void Text::SetCompactNumber(int value, std::string_view prefix, std::string_view suffix) {
  AssignCompactNumber(text, value, prefix, suffix);
}

TextStyle Text::Style() const { return {fontSize, color, alignment, outline, outlineColor, lineSpacing}; }

// Text width is linear in the font size, so one division finds the size that fits. With fontSize
// 40, a width of 200 and a rectWidth of 150, the result is 40 * 150 / 200 = 30. A negative
// rectWidth gives 0, and a zero text width never reaches the division.
float Text::FittedSize(float rectWidth) const {
  if (!shrinkToFit) return fontSize;
  measure_.Update(FontOf(GetWorld()), text, lineSpacing);
  const float width = measure_.Block(fontSize).x;
  return width > rectWidth && width > 0 ? fontSize * std::max(rectWidth, 0.0f) / width : fontSize;
}

UiRect Text::LaidOutRect(const UiFrame& frame) const {
  const Font& font = FontOf(GetWorld());
  if (!font.Loaded() || text.empty()) return {};
  const float size = FittedSize(frame.Size().x);
  measure_.Update(font, text, lineSpacing);
  const Vec2 block = measure_.Block(size);
  // Placed as the layout places it: by column and row of the alignment.
  const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  // The enum runs left to right, then top to bottom: MiddleRight is 5, so column 2 and row 1. x0
  // is the block's left edge and y1 its top, as y points up.
  const float x0 = column == 0 ? frame.rectMin.x : column == 1 ? (frame.rectMin.x + frame.rectMax.x - block.x) * 0.5f : frame.rectMax.x - block.x;
  const float y1 = row == 0 ? frame.rectMax.y : row == 1 ? (frame.rectMin.y + frame.rectMax.y + block.y) * 0.5f : frame.rectMin.y + block.y;
  // Starts inside out so that the first corner replaces both ends. All four corners are mapped
  // because toScreen may turn the block, and then any of them can be the outermost.
  UiRect r{Vec2(1e30f), Vec2(-1e30f)};
  for (const Vec2 corner : {Vec2(x0, y1 - block.y), Vec2(x0 + block.x, y1), Vec2(x0, y1), Vec2(x0 + block.x, y1 - block.y)}) {
    const Vec2 p = frame.toScreen.Apply(corner);
    r.min = glm::min(r.min, p);
    r.max = glm::max(r.max, p);
  }
  return r;
}

// Measured at the full fontSize, so shrinkToFit has no effect here.
Vec2 Text::PreferredSize() const { return FontOf(GetWorld()).Measure(text, fontSize, lineSpacing); }

void Text::Emit(const UiFrame& frame, float alpha, UiDrawList& out) const {
  TextStyle style = Style();
  style.size = FittedSize(frame.Size().x);
  EmitText(FontOf(GetWorld()), text, style, frame, alpha, out, &measure_);
}

}  // namespace tf
