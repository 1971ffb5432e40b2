// The interface sprites come from the game's sprites file: painted as the engine once painted them
// by hand, at the same places, and a broken file is named by place and changes nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/ui/ui_sprites.h"
#include "tests/ui/ui_fixture.h"
#include "tests/support/temp_path.h"

namespace tf {
namespace {

// Hashes w x h x 4 bytes, row by row, and leaves out every atlas pixel outside the rectangle, so a
// change to a neighbour doesn't alter it. Rows are atlas.width * 4 bytes apart. The 32-bit product
// wraps by design, and the order of xor before multiply is part of FNV-1a, so changing either
// would invalidate the whole table below.
std::uint32_t Fnv(const UiAtlas& atlas, int x0, int y0, int w, int h) {
  std::uint32_t hash = 2166136261u;
  for (int y = y0; y < y0 + h; ++y)
    for (int i = x0 * 4; i < (x0 + w) * 4; ++i)
      hash = (hash ^ atlas.pixels[static_cast<std::size_t>(y) * atlas.width * 4 + i]) * 16777619u;
  return hash;
}

// Recorded from the atlas the hand-written recipes painted: place, size, FNV-1a of the sprite's
// RGBA rows, and its middle pixel.
struct Painted {
  const char* name;
  int x, y, w, h;
  std::uint32_t hash;
  // A hash only says that something differs. This pixel gives a readable hint of what changed.
  int middle[4];
};
// The order must match the sprites in the file, because the test pairs them by index. Places
// follow from order and size: sprites start at 2, run left to right with 4 pixels between them,
// and the next row begins below the tallest. panel is at 2 and 96 wide, so panel_small is at 2 +
// 96 + 4 = 102. The first row is 128 high, so the second starts at 2 + 128 + 4 = 134. Adding or
// resizing a sprite therefore moves the ones after it.
const Painted kPainted[] = {
    {"panel", 2, 2, 96, 96, 0x06adeb25u, {255, 255, 255, 255}},
    {"panel_small", 102, 2, 48, 48, 0xd61bdef5u, {255, 255, 255, 255}},
    {"panel_outline", 154, 2, 96, 96, 0xcacbd585u, {255, 255, 255, 0}},
    {"pill", 254, 2, 96, 64, 0x3a2885e5u, {255, 255, 255, 255}},
    {"case_owned", 354, 2, 96, 96, 0x46267a0du, {226, 248, 231, 255}},
    {"case_equipped", 454, 2, 96, 96, 0x52157abdu, {255, 244, 200, 255}},
    {"bar", 554, 2, 64, 32, 0x45525375u, {255, 255, 255, 255}},
    {"circle", 622, 2, 128, 128, 0xad112bd5u, {255, 255, 255, 255}},
    {"ring", 754, 2, 128, 128, 0xf6513765u, {255, 255, 255, 0}},
    {"coin", 886, 2, 128, 128, 0x4598b30du, {236, 160, 25, 255}},
    {"lock", 2, 134, 128, 128, 0x57dd072du, {255, 255, 255, 255}},
    {"check", 134, 134, 128, 128, 0x425cd78du, {255, 255, 255, 255}},
    {"slot", 266, 134, 128, 128, 0x129b1b95u, {255, 255, 255, 89}},
    {"arrow", 398, 134, 128, 128, 0xfa32b4adu, {255, 255, 255, 255}},
    {"star", 530, 134, 128, 128, 0xb5bce845u, {255, 255, 255, 255}},
    {"cross", 662, 134, 128, 128, 0x4fb78c95u, {255, 255, 255, 255}},
    {"target", 794, 134, 128, 128, 0xc6829ff5u, {255, 255, 255, 255}},
    {"spinner", 2, 266, 128, 128, 0xb409862fu, {255, 255, 255, 0}},
    {"gun", 134, 266, 256, 128, 0x007702d7u, {255, 255, 255, 255}},
    {"gear", 394, 266, 128, 128, 0x1754a538u, {255, 255, 255, 0}},
};

TEST(UiSpriteFile, TheGamesSpritesArePaintedAsBeforeAtTheirPlaces) {
  const UiAssets& assets = test::GameSprites();
  const UiAtlas& atlas = assets.SpriteAtlas();
  // An assertion and not an expectation, because the loop indexes the loaded sprites by the
  // table's length.
  ASSERT_EQ(assets.Sprites().size(), std::size(kPainted));  // the engine's own are all in the file
  for (std::size_t i = 0; i < std::size(kPainted); ++i) {
    const Painted& p = kPainted[i];
    SCOPED_TRACE(p.name);
    const Sprite& s = assets.Sprites()[i];
    ASSERT_EQ(s.name, p.name);
    // Texture coordinates are the pixel place divided by the atlas size, so a different atlas size
    // changes them even when the sprite hasn't moved.
    EXPECT_EQ(s.uvMin, Vec2(p.x, p.y) / Vec2(atlas.width, atlas.height));
    EXPECT_EQ(s.pixelSize, Vec2(p.w, p.h));
    EXPECT_EQ(Fnv(atlas, p.x, p.y, p.w, p.h), p.hash);
    // Row y + h / 2 and column x + w / 2, times 4 bytes a pixel. For panel that is row 50, column
    // 50. The cast makes the multiplication run in size_t.
    const std::uint8_t* m = &atlas.pixels[(static_cast<std::size_t>(p.y + p.h / 2) * atlas.width + p.x + p.w / 2) * 4];
    // Widened to int so that a mismatch prints numbers instead of characters.
    EXPECT_EQ((std::vector<int>{m[0], m[1], m[2], m[3]}), (std::vector<int>(p.middle, p.middle + 4)));
  }
}

// Puts the game's sprites back for the other tests of the program.
struct SpriteFileTest : ::testing::Test {
  const std::string path = test::TempPath("ui_sprites.json");
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // loader reads a complete file.
  void Write(const std::string& text) const { std::ofstream(path) << text; }
  // GameSprites() is one shared object, and a successful load replaces its contents. The
  // destructor also runs after a failed ASSERT, which only leaves the test body, so the sprites
  // are restored then too.
  ~SpriteFileTest() override { LoadUiSprites(test::GameSprites(), test::AssetRoot() + "/config/ui_sprites.json"); }
};

TEST_F(SpriteFileTest, TheEnginesOwnSpritesFollowAFileThatLacksThem) {
  Write(R"({"sprites": [{"name": "dot", "size": [16, 16], "layers": [{"color": [255, 0, 0], "shape": {"shape": "circle", "radius": 6}}]}]})");
  ASSERT_TRUE(LoadUiSprites(test::GameSprites(), path));
  const UiAssets& assets = test::GameSprites();
  std::vector<std::string> names;
  for (const Sprite& s : assets.Sprites()) names.push_back(s.name);
  // The file's own sprite comes first and the five it doesn't define are appended in a fixed
  // order, each with its usual name.
  EXPECT_EQ(names, (std::vector<std::string>{"dot", "panel", "pill", "circle", "cross", "star"}));
  const UiAtlas& atlas = assets.SpriteAtlas();
  // The first sprite starts at (2, 2), and half of its 16 pixels is 8, so this is its centre at
  // (10, 10). The circle of radius 6 covers it fully, hence opaque red.
  const std::uint8_t* m = &atlas.pixels[(static_cast<std::size_t>(2 + 8) * atlas.width + 2 + 8) * 4];
  EXPECT_EQ((std::vector<int>{m[0], m[1], m[2], m[3]}), (std::vector<int>{255, 0, 0, 255}));
  // A load replaces the earlier set rather than merging with it: coin is defined only in the
  // game's file, so it is gone.
  EXPECT_EQ(assets.FindSprite("coin"), nullptr);
}

TEST_F(SpriteFileTest, ABrokenFileNamesThePlaceAndChangesNothing) {
  struct Case {
    const char* sprite;  // one entry of "sprites", on the file's second line
    const char* line;    // after "content: PATH:2: sprites[0]"
  };
  // Each entry has one mistake, and the expected text carries the path to it, down to nested parts
  // such as of[0]. The sizes 1025 and 0 lie just outside the range 1 to 1024. In the border case
  // left 5 plus right 5 makes 10, more than the width of 8.
  const Case cases[] = {
      {R"({"name": "a", "size": [8, 8], "layers": [{"shape": {"shape": "blob"}}]})",
       ".layers[0].shape.shape: expected one of: circle, roundBox, capsule"},
      {R"({"name": "a", "size": [8, 8], "layers": [{"shape": {"shape": "subtract", "of": [{"shape": "circle"}]}}]})",
       ".layers[0].shape.of: \"subtract\" takes 2 parts"},
      {R"({"name": "a", "size": [8, 8], "layers": [{"shape": {"shape": "union", "of": [{"shape": "stroke"}]}}]})",
       ".layers[0].shape.of[0].of: \"stroke\" takes 1 part"},
      {R"({"name": "a", "size": [8, 8], "layers": [{"shape": {"shape": "circle", "of": [{"shape": "circle"}]}}]})",
       ".layers[0].shape.of: \"circle\" takes no parts"},
      {R"({"name": "a", "size": [8, 8], "layers": [{"shape": {"shape": "intersect"}}]})",
       ".layers[0].shape.of: \"intersect\" takes 1 or more parts"},
      {R"({"name": "a", "size": [8, 8], "layers": [{"shape": {"shape": "polygon", "points": [[0, 0], [1, 1]]}}]})",
       ".layers[0].shape.points: a polygon needs 3 or more points"},
      {R"({"name": "a", "size": [8.5, 8]})", ".size: expected [width, height] in whole pixels"},
      {R"({"name": "a", "size": [1025, 8]})", ".size: expected [width, height] in whole pixels from 1 to 1024"},
      {R"({"name": "a", "size": [8, 0]})", ".size: expected [width, height] in whole pixels from 1 to 1024"},
      {R"({"name": "a", "size": [8, 8], "border": [5, 0, 5, 0]})", ".border: expected [left, bottom, right, top]"},
      {R"({"name": "a", "size": [8, 8], "layers": [{"colour": [1, 1, 1]}]})", ".layers[0].colour: unknown field of SpriteLayer"},
      {R"({"size": [8, 8]})", ": a sprite needs a \"name\""},
      {R"({"name": "a", "size": [8, 8], "layers": [{"color": "red"}]})", ".layers[0].color: expected a colour"},
  };
  // Taken before any broken file is loaded, and compared after each one to show that a refused
  // file leaves the count alone.
  const std::size_t before = test::GameSprites().Sprites().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite);
    Write(std::string("{\"sprites\": [\n") + c.sprite + "]}");
    // A fresh capture for each case, so a message logged by an earlier one can't satisfy the
    // check.
    LogCapture log;
    EXPECT_FALSE(LoadUiSprites(test::GameSprites(), path));
    EXPECT_TRUE(log.Contains("content: " + path + ":2: sprites[0]" + c.line)) << testing::PrintToString(log.Lines());
    EXPECT_EQ(test::GameSprites().Sprites().size(), before);
    EXPECT_EQ(test::GameSprites().FindSprite("a"), nullptr);
  }
  // One capture serves the remaining three failures, since each of them is looked for by a
  // different text.
  LogCapture log;
  Write(R"({"sprites": [{"name": "a", "size": [8, 8]},
                        {"name": "a", "size": [8, 8]}]})");
  EXPECT_FALSE(LoadUiSprites(test::GameSprites(), path));
  EXPECT_TRUE(log.Contains(":2: sprites[1].name: sprite \"a\" is named twice")) << testing::PrintToString(log.Lines());
  Write(R"({"icons": []})");
  EXPECT_FALSE(LoadUiSprites(test::GameSprites(), path));
  EXPECT_TRUE(log.Contains(":1: expected \"sprites\"")) << testing::PrintToString(log.Lines());
  // This name is never written here, so the failure is in reading the file and the message has a
  // path but no line number.
  EXPECT_FALSE(LoadUiSprites(test::GameSprites(), path + ".missing"));
  EXPECT_TRUE(log.Contains(path + ".missing: cannot read file")) << testing::PrintToString(log.Lines());
  EXPECT_EQ(test::GameSprites().Sprites().size(), before);
}

}  // namespace
}  // namespace tf
