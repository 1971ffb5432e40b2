// The interface font: glyphs rasterized once into a single-channel atlas, metrics and measuring.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/ui_draw_list.h"

namespace tf {

// Metrics are in pixels of the size the font was rasterized at and scale linearly; y up.
struct Glyph {
  float advance = 0;
  // The coverage bitmap: bottom-left corner relative to the pen on the baseline, and its size.
  Vec2 offset{0}, size{0};
  Vec2 uvMin{0}, uvMax{0};
  // The same glyph grown by the outline width, drawn underneath in the outline colour.
  Vec2 outlineOffset{0}, outlineSize{0};
  Vec2 outlineUvMin{0}, outlineUvMax{0};
};

// ASCII 32 to 126 and the multiplication sign (U+00D7); anything else draws as '?'.
// A font that failed to load has no glyphs: everything measures 0 and draws nothing.
class Font {
 public:
  static constexpr float kRasterSize = 64;     // pixels from descender to ascender
  static constexpr float kOutlineWidth = 4;    // pixels at kRasterSize

  // Reads a TrueType file; false (logged) when it is missing or not a font.
  bool Load(const std::string& path);
  bool LoadFromMemory(const std::uint8_t* data, std::size_t size, std::string_view where);
  bool Loaded() const { return loaded_; }

  // The rasterized font as bytes, made by the build (font_baker) so that start-up only copies
  // them: metrics, glyphs, kerning and the atlas. LoadBaked refuses (logged) bytes that are short,
  // of another format version or inconsistent, and leaves the font unloaded.
  std::vector<std::uint8_t> Serialize() const;
  bool LoadBaked(const std::uint8_t* data, std::size_t size, std::string_view where);

  const UiAtlas& Atlas() const { return atlas_; }
  // Null when not loaded; '?' for characters the font does not carry.
  const Glyph* Find(std::uint32_t codepoint) const;
  float Kerning(std::uint32_t left, std::uint32_t right, float size) const;

  float Ascent(float size) const { return ascent_ * size / kRasterSize; }
  float Descent(float size) const { return descent_ * size / kRasterSize; }  // negative
  float LineHeight(float size) const { return lineHeight_ * size / kRasterSize; }
  float OutlineWidth(float size) const { return kOutlineWidth * size / kRasterSize; }

  // Width of one line (stops at a line break).
  float MeasureLine(std::string_view line, float size) const;
  // Widest line and the block height: ascent to descent plus a line height per extra line.
  Vec2 Measure(std::string_view text, float size, float lineSpacing = 1) const;

  // UTF-8 decoding of the next character at `i`, advancing it; bad bytes read as '?'.
  static std::uint32_t NextCodepoint(std::string_view s, std::size_t& i);

 private:
  static constexpr int kGlyphCount = 96;
  static int Slot(std::uint32_t codepoint);

  bool loaded_ = false;
  float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
  std::array<Glyph, kGlyphCount> glyphs_{};
  std::vector<float> kerning_;  // kGlyphCount x kGlyphCount, at kRasterSize
  UiAtlas atlas_;
};

}  // namespace tf
