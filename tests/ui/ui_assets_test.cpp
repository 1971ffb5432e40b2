// Procedural sprites and their atlas, the asset listing, and the declared interface types.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "platform/core/type_info.h"
#include "platform/ui/sprite_painter.h"
#include "platform/ui/sprite_recipe.h"
#include "platform/ui/ui_sprites.h"
#include "tests/ui/ui_fixture.h"

namespace tf {
namespace {

// Alpha of a sprite's texel at a fraction of its width and height (0,0 = top-left).
float AlphaAt(const UiAtlas& atlas, const Sprite& s, float fx, float fy) {
  const int x = static_cast<int>((s.uvMin.x + (s.uvMax.x - s.uvMin.x) * fx) * atlas.width);
  const int y = static_cast<int>((s.uvMin.y + (s.uvMax.y - s.uvMin.y) * fy) * atlas.height);
  return atlas.pixels[(static_cast<std::size_t>(y) * atlas.width + x) * 4 + 3] / 255.0f;
}

SpriteShape Shape(SpriteShapeKind kind, std::vector<SpriteShape> of = {}) {
  SpriteShape s;
  s.shape = kind;
  s.of = std::move(of);
  return s;
}

// A recipe's painting lets pixels far from an edge answer for their row neighbours: every pixel
// must come out as when each one's distance is asked. A steep half plane (normal of length 3)
// shows a bound that is too loose; the others each kind of part a bound passes through.
TEST(UiAssets, PaintingThatSkipsPixelsFarFromEdgesMatchesAskingEveryPixel) {
  using K = SpriteShapeKind;
  SpriteShape circle = Shape(K::Circle);
  circle.center = {3, -2}, circle.radius = 21;
  SpriteShape box = Shape(K::RoundBox);
  box.halfSize = {26, 12}, box.radius = 5;
  SpriteShape steep = Shape(K::HalfPlane);
  steep.normal = {3, 0}, steep.offset = 20;
  SpriteShape triangle = Shape(K::Polygon);
  triangle.points = {{-20, -15}, {22, -10}, {0, 25}};
  SpriteShape capsule = Shape(K::Capsule);
  capsule.from = {-25, -20}, capsule.to = {20, 18}, capsule.radius = 6;
  SpriteShape stroke = Shape(K::Stroke, {box});
  stroke.width = 3;
  SpriteShape turned = Shape(K::Rotate, {box});
  turned.axis = Vec2(std::cos(0.6f), std::sin(0.6f));
  const struct {
    const char* name;
    SpriteShape shape;
  } cases[] = {
      {"circle", circle},
      {"steep half plane", steep},
      {"polygon", triangle},
      {"capsule", capsule},
      {"stroke", stroke},
      {"rotate", turned},
      {"subtract", Shape(K::Subtract, {circle, triangle})},
      {"intersect with a steep half plane", Shape(K::Intersect, {box, steep})},
      {"union", Shape(K::Union, {capsule, circle})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpriteRecipe recipe;
    recipe.size = {72, 64};
    recipe.layers = {{Color{0.2f, 0.4f, 0.9f, 1}, circle}, {Color{1, 0.8f, 0.1f, 0.7f}, c.shape}};
    SpritePainter skipping(recipe.Width(), recipe.Height()), every(recipe.Width(), recipe.Height());
    recipe.Paint(skipping);
    for (const SpriteLayer& l : recipe.layers) {
      const auto distance = [&](Vec2 p) { return l.shape.Distance(p); };
      Vec2 lo, hi;
      if (l.shape.Bounds(lo, hi))
        every.Layer(distance, l.color, lo, hi);
      else
        every.Layer(distance, l.color);
    }
    int differing = 0;
    for (int y = 0; y < recipe.Height(); ++y)
      for (int x = 0; x < recipe.Width(); ++x) {
        const Color a = skipping.At(x, y), b = every.At(x, y);
        differing += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
      }
    EXPECT_EQ(differing, 0);
  }
}

// Channels go into the atlas rounded to the nearest byte, halves away from zero; the values just
// either side of each half step are where a sum in single precision would round the wrong way.
TEST(UiAssets, PaintedChannelsRoundToTheNearestByteAtEveryHalfStep) {
  std::vector<float> values = {-0.25f, -0.0f, 0.0f, 1.0f, 1.5f};
  for (int k = 0; k < 255; ++k) {
    const float half = (k + 0.5f) / 255;
    values.insert(values.end(), {std::nextafter(half, 0.0f), half, std::nextafter(half, 1.0f)});
  }
  values.push_back(std::nextafter(0.5f, 0.0f) / 255);  // times 255 just under a half
  int wrong = 0;
  for (const float v : values) {
    SpritePainter painter(1, 1);
    painter.Layer([](Vec2) { return -10.0f; }, Color{v, v, v, v});
    std::uint8_t texel[4] = {};
    painter.CopyTo(texel, 1, 0, 0);
    const auto expected = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    for (const std::uint8_t b : texel) wrong += b != expected;
    if (texel[3] != expected) ADD_FAILURE() << "channel " << v << " became " << int(texel[3]) << ", not " << int(expected);
  }
  EXPECT_EQ(wrong, 0);
}

TEST(UiAssets, SpritesArePlacedAtOnceAndPaintedWhenTheirAtlasIsFirstAskedFor) {
  const UiAssets& assets = test::GameSprites();
  UiAtlas atlas;
  std::vector<Sprite> laidOut;
  LayoutUiSprites(atlas, assets.SpriteRecipes(), laidOut);
  EXPECT_TRUE(atlas.pixels.empty());  // a run that never draws never paints
  ASSERT_EQ(laidOut.size(), assets.Sprites().size());
  for (std::size_t i = 0; i < laidOut.size(); ++i) {
    EXPECT_EQ(laidOut[i].name, assets.Sprites()[i].name);
    EXPECT_EQ(laidOut[i].uvMin, assets.Sprites()[i].uvMin);
  }
  PaintUiSprites(atlas, assets.SpriteRecipes());
  EXPECT_EQ(atlas.pixels, assets.SpriteAtlas().pixels);
  EXPECT_GT(AlphaAt(atlas, laidOut[0], 0.5f, 0.5f), 0.9f);
}

TEST(UiAssets, SpritesArePaintedIntoSeparatePlacesOfOneAtlas) {
  const UiAssets& assets = test::GameSprites();
  const UiAtlas& atlas = assets.SpriteAtlas();
  EXPECT_EQ(atlas.channels, 4);
  EXPECT_GT(atlas.version, 0u);
  ASSERT_EQ(atlas.pixels.size(), static_cast<std::size_t>(atlas.width) * atlas.height * 4);
  const char* names[] = {"panel", "panel_small", "panel_outline", "pill", "bar", "circle", "ring", "coin",
                         "lock", "check", "slot", "arrow", "star", "cross", "gun", "target", "spinner"};
  for (const char* n : names) EXPECT_NE(assets.FindSprite(n), nullptr) << n;
  EXPECT_EQ(assets.FindSprite("nothing"), nullptr);
  const auto& all = assets.Sprites();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Sprite& s = all[i];
    SCOPED_TRACE(s.name);
    EXPECT_GE(s.uvMin.x, 0);
    EXPECT_LE(s.uvMax.x, 1);
    EXPECT_NEAR((s.uvMax.x - s.uvMin.x) * atlas.width, s.pixelSize.x, 1e-3f);
    EXPECT_LE(s.border.x + s.border.z, s.pixelSize.x);
    EXPECT_LE(s.border.y + s.border.w, s.pixelSize.y);
    for (std::size_t j = 0; j < i; ++j) {
      const Sprite& o = all[j];
      const bool apart = s.uvMax.x <= o.uvMin.x || o.uvMax.x <= s.uvMin.x || s.uvMax.y <= o.uvMin.y || o.uvMax.y <= s.uvMin.y;
      EXPECT_TRUE(apart) << "overlaps " << o.name;
    }
  }
  // Solid in the middle, clear in the corners, soft at the edge.
  const Sprite& circle = *assets.FindSprite("circle");
  EXPECT_EQ(AlphaAt(atlas, circle, 0.5f, 0.5f), 1);
  EXPECT_EQ(AlphaAt(atlas, circle, 0.02f, 0.02f), 0);
  const Sprite& ring = *assets.FindSprite("ring");
  EXPECT_EQ(AlphaAt(atlas, ring, 0.5f, 0.5f), 0);
  // The arrow points up: its tip column is filled near the top, not near the bottom corners.
  const Sprite& arrow = *assets.FindSprite("arrow");
  EXPECT_GT(AlphaAt(atlas, arrow, 0.5f, 0.15f), 0.9f);
  EXPECT_EQ(AlphaAt(atlas, arrow, 0.1f, 0.9f), 0);
  // The spinner is a ring open at its top-right quarter, so that turning it shows; the sight has
  // its ticks on the axes and clear diagonals, unlike the cross.
  const Sprite& spinner = *assets.FindSprite("spinner");
  EXPECT_EQ(AlphaAt(atlas, spinner, 0.5f, 0.5f), 0);
  for (const auto& [fx, fy] : {std::pair{0.22f, 0.22f}, std::pair{0.22f, 0.78f}, std::pair{0.78f, 0.78f}})
    EXPECT_GT(AlphaAt(atlas, spinner, fx, fy), 0.9f) << fx << " " << fy;
  EXPECT_EQ(AlphaAt(atlas, spinner, 0.78f, 0.22f), 0);
  const Sprite& target = *assets.FindSprite("target");
  EXPECT_GT(AlphaAt(atlas, target, 0.5f, 0.5f), 0.9f);
  EXPECT_GT(AlphaAt(atlas, target, 0.5f, 0.1f), 0.9f);
  EXPECT_EQ(AlphaAt(atlas, target, 0.12f, 0.12f), 0);
}

TEST(UiAssets, ListsEverySpriteForTheContentLoader) {
  const UiAssets& assets = test::GameSprites();
  std::set<std::string> seen;
  ForEachUiAsset(assets, [&](std::string_view kind, std::string_view name, const void* asset) {
    EXPECT_EQ(kind, "sprite");
    EXPECT_EQ(static_cast<const Sprite*>(asset)->name, name);
    seen.insert(std::string(name));
  });
  EXPECT_EQ(seen.size(), assets.Sprites().size());
  EXPECT_TRUE(seen.count("coin"));
}

}  // namespace
}  // namespace tf
