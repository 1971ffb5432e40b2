// Line-by-line placement of glyphs for interface and world texts.
#include "platform/ui/text_layout.h"

#include "platform/ui/quad_emitter.h"

namespace tf {

namespace {

// Places glyph quads line by line in a frame's rectangle and keeps a string's measurements for
// reuse. Emitting first refreshes the measurements, then runs one pass for the outline and another
// for the fill, so the fill lies over the whole outline. A pass takes its block and line sizes
// from the measurements, which must therefore belong to the same string and spacing. Alignment is
// decoded from the enum's order, three columns by three rows.
int Column(TextAlignment a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int Row(TextAlignment a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower

void EmitPass(const Font& font, std::string_view text, const TextStyle& st, const UiFrame& frame, const Color& color,
              bool outline, const TextMeasure& measure, UiDrawList& out) {
  const float k = st.size / Font::kRasterSize;
  const float lineStep = font.LineHeight(st.size) * st.lineSpacing;
  const Vec2 block = measure.Block(st.size);
  float top = frame.rectMax.y;
  // With y up, the top sits half a block above the middle: a rectangle from 0 to 100 and a block
  // of 40 give (0 + 100 + 40) / 2 = 70.
  if (Row(st.alignment) == 1) top = (frame.rectMin.y + frame.rectMax.y + block.y) * 0.5f;
  if (Row(st.alignment) == 2) top = frame.rectMin.y + block.y;
  float baseline = top - font.Ascent(st.size);

  std::size_t start = 0, lineIndex = 0;
  for (;;) {
    // Lines must be split just as TextMeasure::Update splits them, because lineIndex picks the
    // stored width. A trailing newline yields one last empty line in both.
    const std::size_t end = text.find('\n', start);
    const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    const float width = measure.LineWidth(lineIndex++, st.size);
    float pen = frame.rectMin.x;
    if (Column(st.alignment) == 1) pen = (frame.rectMin.x + frame.rectMax.x - width) * 0.5f;
    if (Column(st.alignment) == 2) pen = frame.rectMax.x - width;
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < line.size();) {
      const std::uint32_t cp = Font::NextCodepoint(line, i);
      if (previous) pen += font.Kerning(previous, cp, st.size);
      const Glyph& g = *font.Find(cp);
      const Vec2 off = outline ? g.outlineOffset : g.offset;
      const Vec2 sz = outline ? g.outlineSize : g.size;
      // A glyph of zero width adds no quad but still moves the pen.
      if (sz.x > 0) {
        const Vec2 lo = Vec2(pen, baseline) + off * k;
        EmitQuad(frame.toScreen, lo, lo + sz * k, outline ? g.outlineUvMin : g.uvMin, outline ? g.outlineUvMax : g.uvMax,
                 color, UiTexture::Font, out);
      }
      // Both passes use the same advance and kerning, which keeps each outline under its fill.
      pen += g.advance * k;
      previous = cp;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
    baseline -= lineStep;
  }
}

}  // namespace

bool TextMeasure::Update(const Font& font, std::string_view text, float lineSpacing) {
  // The string is compared last, after the cheaper checks. The atlas version is part of the key
  // because the same Font object can come to hold other glyphs.
  if (measured_ && font_ == &font && fontVersion_ == font.Atlas().version && lineSpacing_ == lineSpacing && text_ == text)
    return false;
  text_.assign(text.data(), text.size());
  lineSpacing_ = lineSpacing;
  font_ = &font;
  fontVersion_ = font.Atlas().version;
  measured_ = true;
  block_ = font.Measure(text, Font::kRasterSize, lineSpacing);
  moreLines_.clear();
  for (std::size_t start = 0, line = 0;; ++line) {
    const std::size_t end = text.find('\n', start);
    const float width =
        font.MeasureLine(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), Font::kRasterSize);
    if (line < kInlineLines) inlineLines_[line] = width;
    else moreLines_.push_back(width);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

void EmitText(const Font& font, std::string_view text, const TextStyle& st, const UiFrame& frame, float alpha,
              UiDrawList& out, TextMeasure* measure) {
  if (!font.Loaded() || text.empty() || st.size <= 0) return;
  // Serves callers that keep no measurement; it is discarded on return.
  TextMeasure once;
  TextMeasure& m = measure ? *measure : once;
  m.Update(font, text, st.lineSpacing);
  if (st.outline) {
    Color oc = st.outlineColor;
    oc.a *= alpha;
    if (oc.a > 0) EmitPass(font, text, st, frame, oc, true, m, out);
  }
  Color c = st.color;
  c.a *= alpha;
  if (c.a > 0) EmitPass(font, text, st, frame, c, false, m, out);
}

}  // namespace tf
