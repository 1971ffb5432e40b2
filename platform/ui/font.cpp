// Rasterizing the font into its atlas (with an outlined copy of every glyph) and measuring text.
#include "platform/ui/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb/stb_truetype.h>

#include "platform/core/log.h"
#include "platform/ui/atlas_packer.h"

namespace tf {

namespace {

// Turns a TrueType font into a one-channel atlas holding a plain and an outlined bitmap per glyph,
// plus metrics and a kerning table, all at kRasterSize. Loading fills the glyph slots, then copies
// the question mark into those the font lacks. Lookups map a codepoint to a slot, and measuring
// decodes UTF-8, sums advances and kerning, and scales them to the requested size. Until a load
// succeeds, lookups give null and measurements zero.
constexpr std::uint32_t kTimes = 0xD7;  // multiplication sign, for "5×"
constexpr int kOutlinePad = 5;          // outline width plus a pixel of soft edge

// Slots 0 to 94 are ASCII 32 to 126, and the slot after them is the multiplication sign. This must
// stay the inverse of Font::Slot.
std::uint32_t CodepointOfSlot(int slot) { return slot < 95 ? static_cast<std::uint32_t>(32 + slot) : kTimes; }

// Grows coverage by the outline width: each pixel takes the strongest nearby coverage, fading
// over the last pixel so the outline edge stays smooth.
void Dilate(const std::vector<std::uint8_t>& src, int w, int h, std::vector<std::uint8_t>& dst) {
  const int W = w + 2 * kOutlinePad, H = h + 2 * kOutlinePad;
  dst.assign(static_cast<std::size_t>(W) * H, 0);
  const float r = Font::kOutlineWidth;
  // Coverage fades to zero at distance r + 0.5, so pixels farther than this along either axis
  // cannot contribute.
  const int reach = static_cast<int>(std::ceil(r + 0.5f));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      float best = 0;
      for (int dy = -reach; dy <= reach; ++dy) {
        const int sy = y - kOutlinePad + dy;
        if (sy < 0 || sy >= h) continue;
        for (int dx = -reach; dx <= reach; ++dx) {
          const int sx = x - kOutlinePad + dx;
          if (sx < 0 || sx >= w) continue;
          const float c = src[static_cast<std::size_t>(sy) * w + sx] / 255.0f;
          // The falloff is at most 1, so a source no stronger than the current best cannot raise
          // it, and the square root is skipped.
          if (c <= best) continue;
          // Full strength up to r - 0.5, half at r, nothing from r + 0.5 on.
          const float fall = std::clamp(r + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
          best = std::max(best, c * fall);
        }
      }
      dst[static_cast<std::size_t>(y) * W + x] = static_cast<std::uint8_t>(std::lround(best * 255));
    }
}

// Copies row by row without clipping, so the rectangle must already fit the atlas; Load passes
// positions granted by the packer.
void Blit(UiAtlas& atlas, const std::vector<std::uint8_t>& src, int w, int h, int x0, int y0) {
  for (int y = 0; y < h; ++y)
    std::copy_n(src.data() + static_cast<std::size_t>(y) * w, w,
                atlas.pixels.data() + static_cast<std::size_t>(y0 + y) * atlas.width + x0);
}

}  // namespace

int Font::Slot(std::uint32_t cp) {
  if (cp >= 32 && cp <= 126) return static_cast<int>(cp - 32);
  if (cp == kTimes) return 95;
  // Everything else shares the question mark's slot, 63 - 32 = 31, so the result is always a valid
  // index.
  return '?' - 32;
}

bool Font::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    LogError("UI", "font file not found, " + path);
    return false;
  }
  const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadFromMemory(data.data(), data.size(), path);
}

bool Font::LoadFromMemory(const std::uint8_t* data, std::size_t size, std::string_view where) {
  // Cleared first, so a failed reload leaves the font unloaded rather than half replaced.
  loaded_ = false;
  stbtt_fontinfo info;
  const int offset = size >= 12 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&info, data, offset)) {
    LogError("UI", "not a TrueType font, " + std::string(where));
    return false;
  }
  const float scale = stbtt_ScaleForPixelHeight(&info, kRasterSize);
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  ascent_ = asc * scale;
  descent_ = desc * scale;
  // The descent is negative below the baseline, so subtracting it adds to the height.
  lineHeight_ = (asc - desc + gap) * scale;

  const std::uint32_t version = atlas_.version;  // a reload must still look new to the renderer
  atlas_ = UiAtlas{};
  atlas_.version = version;
  atlas_.width = 1024;
  atlas_.height = 512;
  atlas_.channels = 1;
  atlas_.pixels.assign(static_cast<std::size_t>(atlas_.width) * atlas_.height, 0);
  AtlasPacker packer(atlas_.width, atlas_.height, 1);
  const Vec2 texel(1.0f / atlas_.width, 1.0f / atlas_.height);

  std::vector<std::uint8_t> bitmap, outline;
  bool full = false;
  for (int slot = 0; slot < kGlyphCount; ++slot) {
    const std::uint32_t cp = CodepointOfSlot(slot);
    Glyph& g = glyphs_[slot];
    g = Glyph{};
    if (cp != ' ' && cp != '?' && stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0) continue;  // filled from '?'
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &advance, &bearing);
    g.advance = advance * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // The advance is already stored, so a blank glyph still moves the text along.
    if (w <= 0 || h <= 0) continue;  // blank, like the space
    bitmap.assign(static_cast<std::size_t>(w) * h, 0);
    stbtt_MakeCodepointBitmap(&info, bitmap.data(), w, h, w, scale, scale, static_cast<int>(cp));
    Dilate(bitmap, w, h, outline);
    const int ow = w + 2 * kOutlinePad, oh = h + 2 * kOutlinePad;
    int gx = 0, gy = 0, ox = 0, oy = 0;
    // Both copies must fit or the glyph is left without an image, keeping only its advance. The
    // loop goes on, since a smaller glyph may still find room.
    if (!packer.Place(w, h, gx, gy) || !packer.Place(ow, oh, ox, oy)) {
      full = true;
      continue;
    }
    Blit(atlas_, bitmap, w, h, gx, gy);
    Blit(atlas_, outline, ow, oh, ox, oy);
    // The bitmap box has y pointing down, so -y1 is the bottom edge measured upward from the
    // baseline: a box from -20 to 6 gives -6.
    g.offset = Vec2(x0, -y1);
    g.size = Vec2(w, h);
    g.uvMin = Vec2(gx, gy) * texel;
    g.uvMax = Vec2(gx + w, gy + h) * texel;
    // The border widens the bitmap on every side, so shifting by its width keeps the outline
    // centred on the glyph.
    g.outlineOffset = g.offset - Vec2(kOutlinePad);
    g.outlineSize = Vec2(ow, oh);
    g.outlineUvMin = Vec2(ox, oy) * texel;
    g.outlineUvMax = Vec2(ox + ow, oy + oh) * texel;
  }
  if (full) LogError("UI", "font atlas full, some glyphs left out, " + std::string(where));
  // Characters the font lacks draw as its question mark.
  const int question = '?' - 32;
  // This needs a second pass because slots before 31 are visited before the question mark is
  // rasterized. The copies share its atlas area.
  for (int slot = 0; slot < kGlyphCount; ++slot) {
    const std::uint32_t cp = CodepointOfSlot(slot);
    if (cp != ' ' && stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0) glyphs_[slot] = glyphs_[question];
  }

  // One entry per ordered pair, row for the left glyph and column for the right, in pixels at
  // kRasterSize. It stays zero when the font has no kerning data.
  kerning_.assign(static_cast<std::size_t>(kGlyphCount) * kGlyphCount, 0);
  if (info.kern || info.gpos)
    for (int a = 0; a < kGlyphCount; ++a)
      for (int b = 0; b < kGlyphCount; ++b)
        kerning_[static_cast<std::size_t>(a) * kGlyphCount + b] =
            stbtt_GetCodepointKernAdvance(&info, static_cast<int>(CodepointOfSlot(a)), static_cast<int>(CodepointOfSlot(b))) *
            scale;
  ++atlas_.version;
  loaded_ = true;
  return true;
}

// Once loaded, this is never null, because unknown codepoints fall back to a slot; MeasureLine
// dereferences it on that basis.
const Glyph* Font::Find(std::uint32_t cp) const { return loaded_ ? &glyphs_[Slot(cp)] : nullptr; }

float Font::Kerning(std::uint32_t left, std::uint32_t right, float size) const {
  if (!loaded_) return 0;
  return kerning_[static_cast<std::size_t>(Slot(left)) * kGlyphCount + Slot(right)] * size / kRasterSize;
}

// Needs i < s.size(). At least one byte is consumed per call, so loops over malformed text still
// end.
std::uint32_t Font::NextCodepoint(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0) return '?';
  // The mask keeps the payload bits of the lead byte. For bytes C3 97, extra is 1 and the mask
  // 0x1F, giving 3; the loop then makes (3 << 6) | 0x17 = 0xD7.
  std::uint32_t cp = b0 & (0x3F >> extra);
  for (; extra > 0; --extra) {
    // The offending byte is not consumed, so it is decoded afresh as the start of the next
    // character.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

float Font::MeasureLine(std::string_view line, float size) const {
  if (!loaded_) return 0;
  float width = 0;
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < line.size();) {
    const std::uint32_t cp = NextCodepoint(line, i);
    if (cp == '\n') break;
    // Zero means there is no left neighbour yet, so the first character gets no kerning.
    if (previous) width += Kerning(previous, cp, size);
    width += Find(cp)->advance * size / kRasterSize;
    previous = cp;
  }
  return width;
}

Vec2 Font::Measure(std::string_view text, float size, float lineSpacing) const {
  if (!loaded_) return Vec2(0);
  float widest = 0;
  int lines = 1;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\n', start);
    widest = std::max(widest, MeasureLine(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), size));
    if (end == std::string_view::npos) break;
    start = end + 1;
    ++lines;
  }
  // The first line takes ascent to descent, and each further one adds a spaced line height. Empty
  // text is one line tall, and a trailing newline counts as another line.
  return {widest, Ascent(size) - Descent(size) + (lines - 1) * LineHeight(size) * lineSpacing};
}

}  // namespace tf
