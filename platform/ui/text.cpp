// Interface text fields, number formatting and drawing.
#include "platform/ui/text.h"

#include <algorithm>

#include "platform/ui/number_format.h"
#include "platform/ui/ui_assets.h"

namespace tf {

// Registers a text's fields, and measures and draws its string with the shared interface font.
// Drawing passes the kept measurement along, so an unchanged string is not measured again, while
// the preferred size asks the font directly on each call.
void Text::Declare(TypeBuilder<Text>& t) {
  t.Field("text", &Text::text);
  t.Field("fontSize", &Text::fontSize);
  t.Field("color", &Text::color);
  t.Field("alignment", &Text::alignment);
  t.Field("outline", &Text::outline);
  t.Field("outlineColor", &Text::outlineColor);
  t.Field("lineSpacing", &Text::lineSpacing);
  t.Field("touchTarget", &Text::touchTarget);
}

void Text::SetNumber(int value, std::string_view prefix, std::string_view suffix) { AssignNumber(text, value, prefix, suffix); }

// The values are matched by position, so their order must follow TextStyle's members.
TextStyle Text::Style() const { return {fontSize, color, alignment, outline, outlineColor, lineSpacing}; }

Vec2 Text::PreferredSize() const { return UiAssets::Shared().GetFont().Measure(text, fontSize, lineSpacing); }

void Text::Emit(const UiFrame& frame, float alpha, UiDrawList& out) const {
  EmitText(UiAssets::Shared().GetFont(), text, Style(), frame, alpha, out, &measure_);
}

}  // namespace tf
