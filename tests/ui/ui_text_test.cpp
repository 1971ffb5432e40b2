// The font: measuring, layout and outline; a missing font; numbers written without allocating.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "bench/alloc_counter.h"
#include "platform/core/log.h"
#include "platform/ui/baked_font.h"
#include "platform/ui/number_format.h"
#include "tests/ui/ui_fixture.h"

namespace tf {
namespace {

using test::UiFixture;

// Widths are in the same unit as the size passed in, and the checks build on one another: single
// lines first, then blocks, then characters outside plain ASCII.
TEST(Font, MeasuresLinesAndBlocks) {
  const Font& font = test::UiFont();
  ASSERT_TRUE(font.Loaded());
  EXPECT_EQ(font.MeasureLine("", 40), 0);
  EXPECT_GT(font.MeasureLine("WWW", 40), font.MeasureLine("iii", 40));
  // Width grows in proportion to size, which is what lets TextMeasure keep one measurement for all
  // sizes.
  EXPECT_NEAR(font.MeasureLine("Level 12", 80), 2 * font.MeasureLine("Level 12", 40), 1e-3f);
  // The width is the sum of the advances plus the kerning between neighbours. Leaving out the
  // kerning would make measured and drawn text disagree.
  EXPECT_NEAR(font.MeasureLine("ab", 40), font.MeasureLine("a", 40) + font.MeasureLine("b", 40) + font.Kerning('a', 'b', 40), 1e-3f);
  // A line stops at its break; a block is as wide as its widest line.
  EXPECT_EQ(font.MeasureLine("12\n345", 40), font.MeasureLine("12", 40));
  const Vec2 one = font.Measure("345", 40), two = font.Measure("12\n345", 40);
  EXPECT_EQ(two.x, one.x);
  EXPECT_NEAR(two.y - one.y, font.LineHeight(40), 1e-3f);
  EXPECT_NEAR(one.y, 40, 1);  // the size spans descender to ascender
  // Line spacing acts only on the step from one line to the next, so a single line has the same
  // height at spacing 2. Two lines are then one line's height plus 2 x LineHeight.
  EXPECT_NEAR(font.Measure("345", 40, 2).y, one.y, 1e-3f);
  EXPECT_NEAR(font.Measure("1\n2", 40, 2).y - one.y, 2 * font.LineHeight(40), 1e-3f);
  // The multiplication sign is a glyph of its own; other characters fall back to '?'.
  EXPECT_NE(font.Find(0xD7), font.Find('?'));
  // The bytes C3 97 are the UTF-8 form of U+00D7, so the text is decoded before glyphs are looked
  // up.
  EXPECT_GT(font.MeasureLine("5\xC3\x97", 40), font.MeasureLine("5", 40));
  // Two bytes but one character, so it measures as a single '?' and not as two.
  EXPECT_EQ(font.MeasureLine("\xC3\xA9", 40), font.MeasureLine("?", 40));
  // FF can't occur in valid UTF-8. It counts as one unknown character, and measuring carries on
  // without failing.
  EXPECT_EQ(font.MeasureLine("\xFF", 40), font.MeasureLine("?", 40));
}

TEST(Text, AlignsInItsRectangleAndOutlinesUnderneath) {
  UiFixture f;
  f.LoadFont();
  // Anchored at the lower left corner, so the rectangle spans x 100 to 700 and y 100 to 300, with
  // its centre at (400, 200). The numbers checked below come from this.
  RectTransform* rt = f.Element(nullptr, "label", {0, 0}, {0, 0}, {0, 0}, {600, 200}, {100, 100});
  auto* text = f.world.AddComponent<Text>(rt->Owner());
  text->text = "42";
  text->fontSize = 80;
  const UiDrawList& dl = f.Draw();
  auto bounds = [&](std::size_t first, std::size_t count) {
    // Starts inside out, so the first quad sets both corners. With a count of 0 it would stay
    // inside out.
    UiRect r{Vec2(1e9f), Vec2(-1e9f)};
    for (std::size_t i = first; i < first + count; ++i) {
      r.min = glm::min(r.min, dl.quads[i].min);
      r.max = glm::max(r.max, dl.quads[i].max);
    }
    return r;
  };
  ASSERT_EQ(dl.quads.size(), 2u);
  EXPECT_EQ(dl.quads[0].texture, UiTexture::Font);
  // The ink is only roughly centred, because glyphs have blank space at their sides and above and
  // below, hence the tolerances.
  EXPECT_NEAR(bounds(0, 2).Center().x, 400, 6);
  EXPECT_NEAR(bounds(0, 2).Center().y, 200, 12);

  struct Case {
    TextAlignment alignment;
    float left, right, bottom, top;  // which edges the ink must hug (NaN: not tested)
  };
  // Stands for an edge that the case doesn't test. A comparison with NaN is never true, so those
  // edges have to be skipped with isnan or EXPECT_NEAR would fail.
  const float n = std::nanf("");
  const Case cases[] = {
      {TextAlignment::UpperLeft, 100, n, n, 300},
      {TextAlignment::MiddleRight, n, 700, n, n},
      {TextAlignment::LowerCenter, n, n, 100, n},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumNames<TextAlignment>::names[static_cast<int>(c.alignment)]);
    text->alignment = c.alignment;
    f.Draw();
    const UiRect r = bounds(0, dl.quads.size());
    if (!std::isnan(c.left)) {
      EXPECT_NEAR(r.min.x, c.left, 10);
    }
    if (!std::isnan(c.right)) {
      EXPECT_NEAR(r.max.x, c.right, 10);
    }
    if (!std::isnan(c.bottom)) {
      EXPECT_NEAR(r.min.y, c.bottom, 24);  // the descender space stays below
    }
    if (!std::isnan(c.top)) {
      EXPECT_NEAR(r.max.y, c.top, 24);
    }
    // Checked for each alignment: the ink stays between the left and right edges, with one unit to
    // spare.
    EXPECT_GE(r.min.x, 100 - 1);
    EXPECT_LE(r.max.x, 700 + 1);
  }

  text->outline = true;
  text->color = {1, 1, 0, 1};
  text->outlineColor = {0, 0, 0, 0.5f};
  f.Draw();
  // Two glyphs give two outline quads followed by two fill quads. With all outlines first, the
  // outline of one glyph can't cover the fill of its neighbour.
  ASSERT_EQ(dl.quads.size(), 4u);
  EXPECT_EQ(dl.quads[0].color, text->outlineColor);
  EXPECT_EQ(dl.quads[1].color, text->outlineColor);
  EXPECT_EQ(dl.quads[2].color, text->color);
  // The outline glyph is the fill glyph grown on every side.
  EXPECT_LT(dl.quads[0].min.x, dl.quads[2].min.x);
  EXPECT_GT(dl.quads[0].max.y, dl.quads[2].max.y);
}

TEST(Font, MissingOrBrokenFontIsLoggedAndDrawsNothing) {
  LogCapture log;
  Font font;
  EXPECT_FALSE(font.Load("missing/none.ttf"));
  EXPECT_TRUE(log.Contains("UI: font file not found, missing/none.ttf"));
  // The 61 bytes not listed are zero, so the buffer has a real length but no valid font header.
  const std::uint8_t junk[64] = {1, 2, 3};
  EXPECT_FALSE(font.LoadFromMemory(junk, sizeof junk, "junk.ttf"));
  EXPECT_TRUE(log.Contains("UI: not a TrueType font, junk.ttf"));
  EXPECT_FALSE(font.Loaded());
  EXPECT_EQ(font.Measure("123", 40), Vec2(0));
  EXPECT_EQ(font.Find('1'), nullptr);
  UiDrawList dl;
  // An unloaded font is accepted and adds no quads, so a missing file costs the text but not the
  // frame.
  EmitText(font, "123", TextStyle{}, UiFrame{}, 1, dl);
  EXPECT_TRUE(dl.quads.empty());
}

TEST(Font, TheBuildsBakedFontIsTheRasterizedFontFile) {
  // What the program starts with is what rasterizing the shipped font file gives.
  Font file, baked;
  ASSERT_TRUE(file.Load(test::AssetRoot() + "/" + UiAssets::kFontFile));
  ASSERT_TRUE(baked.LoadBaked(kBakedFont, kBakedFontSize, kBakedFontSource));
  // Compared exactly, byte for byte, because both sides should come from the same rasterizing. A
  // tolerance would hide baked data that no longer matches the font file.
  EXPECT_EQ(baked.Atlas().pixels, file.Atlas().pixels);
  EXPECT_EQ(baked.Atlas().width, file.Atlas().width);
  EXPECT_EQ(baked.Atlas().height, file.Atlas().height);
  EXPECT_EQ(baked.Ascent(40), file.Ascent(40));
  EXPECT_EQ(baked.LineHeight(40), file.LineHeight(40));
  for (std::uint32_t cp : {std::uint32_t('A'), std::uint32_t('g'), std::uint32_t(' '), std::uint32_t(0xD7)}) {
    // Find gives null on a font that isn't loaded, so the two assertions above must hold before
    // this dereference.
    const Glyph &a = *baked.Find(cp), &b = *file.Find(cp);
    EXPECT_EQ(a.advance, b.advance);
    EXPECT_EQ(a.offset, b.offset);
    EXPECT_EQ(a.uvMax, b.uvMax);
    EXPECT_EQ(a.outlineUvMin, b.outlineUvMin);
  }
  // Makes sure the pair really is kerned. Without it the next line could pass with 0 on both
  // sides.
  EXPECT_NE(file.Kerning('A', 'V', 40), 0);
  EXPECT_EQ(baked.Kerning('A', 'V', 40), file.Kerning('A', 'V', 40));
  // The serialized form covers what the samples above don't, while those samples tell which part
  // differs.
  EXPECT_EQ(baked.Serialize(), file.Serialize());
  // The game's font is the baked one (nothing rasterized at start-up).
  EXPECT_EQ(test::UiFont().Atlas().pixels, file.Atlas().pixels);
}

TEST(Font, DamagedBakedBytesAreRefusedWithALine) {
  Font file;
  ASSERT_TRUE(file.Load(test::AssetRoot() + "/" + UiAssets::kFontFile));
  // Starts from valid bytes, so each case below differs from a loadable font in one way only.
  std::vector<std::uint8_t> bytes = file.Serialize();
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* line;
  };
  std::vector<std::uint8_t> otherVersion = bytes;
  // One flipped bit in byte 7 makes the data count as another version, although its length is
  // unchanged.
  otherVersion[7] ^= 1;
  // Empty data and another version give the first message, while data with a good start that ends
  // too early gives the second. One cut loses just the last byte and the other keeps only 200, so
  // the length has to be checked early and late in the reading.
  const std::vector<Case> cases = {
      {"empty", {}, "UI: not a baked font of this version, x"},
      {"another version", otherVersion, "UI: not a baked font of this version, x"},
      {"cut short", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1), "UI: baked font is cut short or damaged, x"},
      {"cut in the glyphs", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 200),
       "UI: baked font is cut short or damaged, x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    Font font;
    // For the empty case data() may be null with size 0, so the size must be looked at before any
    // byte is read. The "x" is the source name that ends each expected message.
    EXPECT_FALSE(font.LoadBaked(c.bytes.data(), c.bytes.size(), "x"));
    // A refused load leaves the font unloaded, not half filled, so lookups still give null.
    EXPECT_FALSE(font.Loaded());
    EXPECT_EQ(font.Find('1'), nullptr);
    EXPECT_TRUE(log.Contains(c.line)) << (log.Lines().empty() ? "" : log.Lines().front());
  }
}

TEST(TextMeasure, MeasuresAgainOnlyWhenTheTextItsSpacingOrTheFontChanges) {
  const Font& font = test::UiFont();
  TextMeasure m;
  // Update returns true when it had to measure and false when the stored result still applies.
  EXPECT_TRUE(m.Update(font, "Level 12\nGO", 1));
  EXPECT_FALSE(m.Update(font, "Level 12\nGO", 1));
  // One measure serves every size.
  EXPECT_NEAR(m.Block(40).x, font.Measure("Level 12\nGO", 40).x, 1e-3f);
  EXPECT_NEAR(m.Block(80).y, font.Measure("Level 12\nGO", 80).y, 1e-3f);
  EXPECT_NEAR(m.LineWidth(1, 40), font.MeasureLine("GO", 40), 1e-3f);
  // Comparing only lengths or pointers would miss this change and keep the old widths.
  EXPECT_TRUE(m.Update(font, "Level 13\nGO", 1));  // same length, other text
  EXPECT_TRUE(m.Update(font, "Level 13\nGO", 2));
  EXPECT_NEAR(m.Block(40).y, font.Measure("Level 13\nGO", 40, 2).y, 1e-3f);
  // Eight lines, read back at index 1 and at the last index 7, so widths must be right both near
  // the start and past the inline part.
  ASSERT_TRUE(m.Update(font, "1\n22\n3\n4\n5\n6\n7\nWW8", 1));  // more lines than are kept inline
  EXPECT_NEAR(m.LineWidth(1, 40), font.MeasureLine("22", 40), 1e-3f);
  EXPECT_NEAR(m.LineWidth(7, 40), font.MeasureLine("WW8", 40), 1e-3f);
  Font other;
  ASSERT_TRUE(other.LoadBaked(kBakedFont, kBakedFontSize, kBakedFontSource));
  EXPECT_TRUE(m.Update(other, "Level 13\nGO", 2));
}

TEST(Text, ADrawnTextFollowsItsChangesWithoutMeasuringOrAllocatingInBetween) {
  UiFixture f;
  f.LoadFont();
  RectTransform* rt = f.Element(nullptr, "label", {0, 0}, {0, 0}, {0, 0}, {600, 200}, {100, 100});
  auto* text = f.world.AddComponent<Text>(rt->Owner());
  text->text = "11";
  text->fontSize = 80;
  // The left edge of the first glyph stands for the width: the text is centred, so its left edge
  // moves when its width does.
  const float narrow = f.Draw().quads.front().min.x;
  // Lets the lists reach their size before the allocation count is taken.
  f.Draw();
  const std::size_t before = bench::AllocationCount();
  for (int i = 0; i < 10; ++i) f.Draw();
  EXPECT_EQ(bench::AllocationCount() - before, 0u);
  // Centred: a wider text of the same length starts further left.
  text->text = "WW";
  // The text was written straight into the field with no setter call, so the draw itself has to
  // notice the change.
  const float wide = f.Draw().quads.front().min.x;
  EXPECT_LT(wide, narrow - 10);
  text->SetNumber(11);
  // SetNumber(11) gives the same characters as at the start, so the left edge returns to the first
  // value.
  EXPECT_FLOAT_EQ(f.Draw().quads.front().min.x, narrow);
}

TEST(Text, SetNumberWritesDecimalsWithoutAllocating) {
  struct Case {
    int value;
    const char* prefix;
    const char* suffix;
    const char* want;
  };
  // INT_MIN is here because its magnitude, 2147483648, doesn't fit in an int, so negating the
  // value before writing its digits would overflow.
  const Case cases[] = {
      {0, "", "", "0"},          {7, "Level ", "", "Level 7"},           {-42, "", "X", "-42X"},
      {2730, "", "", "2730"},    {INT_MAX, "", "", "2147483647"},        {INT_MIN, "", "", "-2147483648"},
      {37, "", "/ ", "37/ "},    {1000000, "LVL ", "", "LVL 1000000"},
  };
  // No font is loaded, because only the characters are checked and nothing is drawn.
  UiFixture f;
  auto* text = f.world.AddComponent<Text>(*f.world.CreateObject("t"));
  for (const Case& c : cases) {
    text->SetNumber(c.value, c.prefix, c.suffix);
    EXPECT_EQ(text->GetText(), c.want);
  }
  // Bare numbers fit the string's inline storage; labelled ones reuse what it already holds.
  auto* fresh = f.world.AddComponent<Text>(*f.world.CreateObject("fresh"));
  // Thirty characters, so the string already has room for the longest label below, "Level -5000 X"
  // with 13.
  text->SetText("a label longer than any number");
  const std::size_t before = bench::AllocationCount();
  // The values cross zero, so both signs and several lengths are written. The last i is -5000 + 7
  // x 1428 = 4996, which gives the 4996000 checked at the end.
  for (int i = -5000; i < 5000; i += 7) {
    fresh->SetNumber(i * 1000);
    text->SetNumber(i, "Level ", " X");
  }
  EXPECT_EQ(bench::AllocationCount() - before, 0u);
  EXPECT_EQ(fresh->GetText(), "4996000");
}

TEST(Text, TheShortFormCutsLargeNumbersToAFewCharactersAndReadsBackNoMoreThanWasThere) {
  struct Case {
    int value;
    const char* want;
  };
  // Numbers below 100000 in size stay whole. Above that digits are cut, not rounded: 999999
  // becomes 999K, and 1250000 becomes 1.2M. One decimal is kept for M and B below 100 of the unit,
  // and a zero decimal is dropped, so 1099999 is 1M. Negative numbers are cut towards zero, so
  // INT_MIN is -2.1B.
  const Case cases[] = {
      {0, "0"},           {99999, "99999"},     {100000, "100K"},     {100999, "100K"},  {999999, "999K"},
      {1000000, "1M"},    {1099999, "1M"},      {1250000, "1.2M"},    {12345678, "12.3M"}, {99999999, "99.9M"},
      {100000000, "100M"}, {999999999, "999M"}, {1000000000, "1B"},   {INT_MAX, "2.1B"}, {-150000, "-150K"},
      {INT_MIN, "-2.1B"}, {-99999, "-99999"},
  };
  UiFixture f;
  auto* text = f.world.AddComponent<Text>(*f.world.CreateObject("t"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    text->SetCompactNumber(c.value);
    EXPECT_EQ(text->GetText(), c.want);
    // kMaxCompactLength is an upper limit for the bare form, with the sign included and without
    // prefix or suffix.
    EXPECT_LE(text->GetText().size(), kMaxCompactLength);
    // Read back as a player reads it: never more than the value, and within the last shown digit.
    if (c.value >= 0) {
      const long long shown = ParseShownNumber(c.want);
      EXPECT_LE(shown, c.value);
      // Cutting loses less than a tenth. The tightest case is 1099999, shown as 1M: 1000000 x 1.1
      // + 1 = 1100001, just above it. The + 1 lets 0 pass, since 0 x 1.1 alone isn't greater than
      // 0.
      EXPECT_GT(shown * 1.1 + 1, static_cast<double>(c.value));
    }
  }
  text->SetCompactNumber(2500000, "Level ", "!");
  EXPECT_EQ(text->GetText(), "Level 2.5M!");
  // The words around the number are skipped, and the M multiplies 2.5 by a million.
  EXPECT_EQ(ParseShownNumber("Level 2.5M!"), 2500000);
  EXPECT_EQ(ParseShownNumber("12.3K"), 12300);
  EXPECT_EQ(ParseShownNumber("2730"), 2730);
  // A text without digits gives -1, which keeps it apart from a shown 0.
  EXPECT_EQ(ParseShownNumber("MAX"), -1);
  EXPECT_EQ(ParseShownNumber(""), -1);
  EXPECT_EQ(ParseShownNumber("99999999999999999999"), 999999999999LL);  // capped, no overflow
  // The short form allocates no more than the long one.
  text->SetText("a label longer than any number");
  const std::size_t before = bench::AllocationCount();
  // The largest product is 2999 x 700001 = 2099302999, still below INT_MAX, so the loop goes
  // through plain, K, M and B forms without overflow.
  for (int i = 0; i < 3000; ++i) text->SetCompactNumber(i * 700001, "Level ");
  EXPECT_EQ(bench::AllocationCount() - before, 0u);
}

TEST(Text, AShrinkingTextFitsItsRectangleAndAnOrdinaryOneKeepsItsSize) {
  UiFixture f;
  f.LoadFont();
  RectTransform* rt = f.Element(nullptr, "price", {0, 0}, {0, 0}, {0, 0}, {200, 80}, {100, 100});
  auto* text = f.world.AddComponent<Text>(rt->Owner());
  text->fontSize = 54;
  text->alignment = TextAlignment::MiddleRight;
  // Draws again and returns the width from the leftmost to the rightmost quad in screen units.
  // Without the check for an empty list the starting values would give a huge negative width.
  auto inkWidth = [&] {
    const UiDrawList& d = f.Draw();
    float lo = 1e9f, hi = -1e9f;
    for (const UiQuad& q : d.quads) {
      lo = std::min(lo, q.min.x);
      hi = std::max(hi, q.max.x);
    }
    return d.quads.empty() ? 0.0f : hi - lo;
  };
  // The rectangle is 200 canvas units wide, so this converts drawn widths back to the units that
  // the rectangle and fontSize use.
  const float screenPerUnit = rt->ScreenRect().Size().x / 200;
  struct Case {
    const char* text;
    bool shrink;
    bool fits;
  };
  // The same ten digits run once with shrinking and once without. The last case has to overflow,
  // which shows that the text really is too wide at size 54.
  for (const Case c : {Case{"2730", true, true}, Case{"2147483647", true, true}, Case{"2147483647", false, false}}) {
    SCOPED_TRACE(std::string(c.text) + (c.shrink ? " shrinking" : ""));
    text->text = c.text;
    text->shrinkToFit = c.shrink;
    const float width = inkWidth() / screenPerUnit;
    EXPECT_EQ(width <= 200 + 2, c.fits) << width;
    // What the layout reports is what is drawn.
    const UiRect laid = text->LaidOutRect(rt->ScreenFrame());
    // The layout counts the blank space beside the outer glyphs and the ink doesn't, so they may
    // differ by 0.15 x 54 = 8.1 units.
    EXPECT_NEAR(laid.Size().x / screenPerUnit, width, 0.15f * text->fontSize);  // side bearings
    // Shrinking keeps the aligned edge in place, so the right side still meets the rectangle.
    EXPECT_NEAR(laid.max.x, rt->ScreenRect().max.x, 1);  // right-aligned
  }
  // A text that fits already is drawn at its own size.
  text->text = "90";
  text->shrinkToFit = true;
  // The size is only ever reduced to fit: 200 units leave room for "90" at 54, while 20 units
  // don't.
  EXPECT_FLOAT_EQ(text->FittedSize(200), 54);
  EXPECT_LT(text->FittedSize(20), 54);
}

}  // namespace
}  // namespace tf
