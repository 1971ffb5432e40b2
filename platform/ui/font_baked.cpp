// The font's baked form: what rasterizing produced, written by the build and read at start-up.
#include "platform/ui/font.h"

#include <cstring>

#include "platform/core/log.h"

namespace tf {
namespace {

// Changed whenever the layout below changes, so bytes of another layout are refused.
constexpr char kMagic[8] = {'T', 'F', 'F', 'O', 'N', 'T', '0', '1'};

// Plain values are appended as their raw bytes in the machine's own byte order, and Reader copies
// them back the same way, so the two must agree on types, sizes and order of calls.
struct Writer {
  std::vector<std::uint8_t>& out;
  template <class T>
  void Put(const T& v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
  }
  // An exact match that is no template wins overload resolution, so a Vec2 goes out as two floats,
  // x then y.
  void Put(Vec2 v) {
    Put(v.x);
    Put(v.y);
  }
};

struct Reader {
  const std::uint8_t* p;
  const std::uint8_t* end;
  bool ok = true;
  template <class T>
  void Get(T& v) {
    // Compares against what remains rather than moving p first, so it never points past the end. A
    // short read leaves v as it was and clears ok, which nothing sets again, so callers can read
    // many fields and check once.
    if (static_cast<std::size_t>(end - p) < sizeof v) {
      ok = false;
      return;
    }
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
  }
  void Get(Vec2& v) {
    Get(v.x);
    Get(v.y);
  }
};

void PutGlyph(Writer& w, const Glyph& g) {
  w.Put(g.advance);
  // GetGlyph lists the same fields in the same order. A change to one list needs the same change
  // in the other, and a new kMagic.
  for (Vec2 v : {g.offset, g.size, g.uvMin, g.uvMax, g.outlineOffset, g.outlineSize, g.outlineUvMin, g.outlineUvMax}) w.Put(v);
}

void GetGlyph(Reader& r, Glyph& g) {
  r.Get(g.advance);
  for (Vec2* v : {&g.offset, &g.size, &g.uvMin, &g.uvMax, &g.outlineOffset, &g.outlineSize, &g.outlineUvMin, &g.outlineUvMax})
    r.Get(*v);
}

}  // namespace

std::vector<std::uint8_t> Font::Serialize() const {
  std::vector<std::uint8_t> out;
  // An unloaded font gives an empty vector, which LoadBaked refuses because the magic cannot be
  // read.
  if (!loaded_) return out;
  Writer w{out};
  for (char c : kMagic) w.Put(c);
  w.Put(ascent_);
  w.Put(descent_);
  w.Put(lineHeight_);
  for (const Glyph& g : glyphs_) PutGlyph(w, g);
  // Kerning is sparse: only the pairs that move.
  std::uint32_t pairs = 0;
  // The count is stored ahead of the pairs, hence one pass to count and another to write. The
  // comparison adds 0 or 1.
  for (float k : kerning_) pairs += k != 0;
  w.Put(pairs);
  for (std::uint32_t i = 0; i < kerning_.size(); ++i)
    if (kerning_[i] != 0) {
      w.Put(i);
      w.Put(kerning_[i]);
    }
  // The atlas up to its last used row; the rest is empty.
  int rows = atlas_.height;
  // Walks down from the last row to the last one holding a nonzero byte. With height 512 and the
  // last such row at index 299, rows ends at 300; a blank atlas ends at 0.
  while (rows > 0) {
    const std::uint8_t* row = atlas_.pixels.data() + static_cast<std::size_t>(rows - 1) * atlas_.width;
    bool empty = true;
    for (int x = 0; x < atlas_.width && empty; ++x) empty = row[x] == 0;
    if (!empty) break;
    --rows;
  }
  w.Put(static_cast<std::int32_t>(atlas_.width));
  w.Put(static_cast<std::int32_t>(atlas_.height));
  w.Put(static_cast<std::int32_t>(rows));
  out.insert(out.end(), atlas_.pixels.begin(), atlas_.pixels.begin() + static_cast<std::ptrdiff_t>(rows) * atlas_.width);
  return out;
}

bool Font::LoadBaked(const std::uint8_t* data, std::size_t size, std::string_view where) {
  // Cleared before anything is read, so each early return leaves the font unloaded even if it was
  // loaded before.
  loaded_ = false;
  Reader r{data, data + size};
  char magic[sizeof kMagic] = {};
  for (char& c : magic) r.Get(c);
  if (!r.ok || std::memcmp(magic, kMagic, sizeof kMagic) != 0) {
    LogError("UI", "not a baked font of this version, " + std::string(where));
    return false;
  }
  r.Get(ascent_);
  r.Get(descent_);
  r.Get(lineHeight_);
  for (Glyph& g : glyphs_) GetGlyph(r, g);
  std::uint32_t pairs = 0;
  r.Get(pairs);
  // Pairs absent from the data must read as 0, and a reload must not keep the old font's kerning.
  kerning_.assign(static_cast<std::size_t>(kGlyphCount) * kGlyphCount, 0);
  // Testing r.ok ends the loop once the bytes run out, however large a damaged count is.
  for (std::uint32_t n = 0; n < pairs && r.ok; ++n) {
    std::uint32_t i = 0;
    float k = 0;
    r.Get(i);
    r.Get(k);
    if (i >= kerning_.size()) r.ok = false;
    else kerning_[i] = k;
  }
  std::int32_t width = 0, height = 0, rows = 0;
  r.Get(width);
  r.Get(height);
  r.Get(rows);
  // The range is checked before multiplying, so a negative number is never cast to an unsigned
  // size and the product stays at or below 8192 * 8192.
  const bool shaped = width > 0 && height > 0 && width <= 8192 && height <= 8192 && rows >= 0 && rows <= height;
  const std::size_t bytes = shaped ? static_cast<std::size_t>(rows) * static_cast<std::size_t>(width) : 0;
  // The remainder must match exactly: surplus bytes are refused just as missing ones are.
  if (!r.ok || !shaped || static_cast<std::size_t>(r.end - r.p) != bytes) {
    LogError("UI", "baked font is cut short or damaged, " + std::string(where));
    return false;
  }
  const std::uint32_t version = atlas_.version;  // a reload must still look new to the renderer
  atlas_ = UiAtlas{};
  atlas_.width = width;
  atlas_.height = height;
  atlas_.channels = 1;
  // Zero fill brings back the empty rows that Serialize left out; the copy then covers only the
  // stored ones.
  atlas_.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  std::memcpy(atlas_.pixels.data(), r.p, bytes);
  atlas_.version = version + 1;
  loaded_ = true;
  return true;
}

}  // namespace tf
