// The game's palette comes from its materials file: the same looks as ever, faults named by place.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/builtin_assets.h"
#include "platform/render/material_file.h"
#include "platform/render/render_assets.h"
#include "tests/fixtures/demo/game_look.h"
#include "tests/support/temp_path.h"

namespace tf {
namespace {

// Loads material files into RenderAssets and checks the resulting looks, their order, and that a
// failed load leaves the assets as they were. This row holds one expected look, with colours as
// bytes from 0 to 255. A reload writes into the existing Material objects, so pointers held
// elsewhere stay valid and show the new look. The failure cases load the game's look first, then a
// broken file over it, and compare both the log and the materials with the state before.
struct Look {
  const char* name;
  int r, g, b, a;
  MaterialPattern pattern;
  int pr, pg, pb;
  Vec2 scale;
  bool lit, transparent;
};

// Compares a sample of the palette by value, then the whole list by order.
TEST(MaterialFile, TheGamesPaletteKeepsItsLooksAndOrder) {
  RenderAssets assets;
  LogCapture log;
  ASSERT_TRUE(demo::LoadGameLook(assets));
  // The streamed message is evaluated only if the check fails, that is, when there is at least one
  // line, so indexing the first one is valid.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
  using P = MaterialPattern;
  const Look looks[] = {
      {"squad_blue", 52, 140, 255, 255, P::None, 0, 0, 0, {1, 1}, true, false},
      {"enemy_red", 236, 58, 52, 255, P::None, 0, 0, 0, {1, 1}, true, false},
      {"gun_dark", 42, 44, 52, 255, P::None, 0, 0, 0, {1, 1}, true, false},
      {"bullet_yellow", 255, 214, 60, 255, P::None, 0, 0, 0, {1, 1}, false, false},
      {"road", 112, 116, 130, 255, P::Stripes, 128, 132, 148, {1, 1}, true, false},
      {"barrel", 196, 112, 52, 255, P::Stripes, 150, 80, 36, {1, 3}, true, false},
      {"finish_checker", 250, 250, 250, 255, P::Checker, 30, 30, 36, {8, 2}, true, false},
      {"helicopter", 86, 150, 92, 255, P::None, 0, 0, 0, {1, 1}, true, false},
      {"squad_1", 150, 200, 255, 255, P::None, 0, 0, 0, {1, 1}, true, false},
      {"squad_2048", 236, 172, 16, 255, P::None, 0, 0, 0, {1, 1}, true, false},
      {"glass", 170, 225, 255, 110, P::None, 0, 0, 0, {1, 1}, true, true},
  };
  for (const Look& l : looks) {
    SCOPED_TRACE(l.name);
    const Material* m = assets.FindMaterial(l.name);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->color, Color::FromBytes(l.r, l.g, l.b, l.a));
    EXPECT_EQ(m->pattern, l.pattern);
    // Rows without a pattern carry zeros as placeholders for its colour, so it is compared only
    // where a pattern is drawn.
    if (l.pattern != P::None) {
      EXPECT_EQ(m->patternColor, Color::FromBytes(l.pr, l.pg, l.pb));
    }
    EXPECT_EQ(m->textureScale, l.scale);
    EXPECT_EQ(m->lit, l.lit);
    EXPECT_EQ(m->transparent, l.transparent);
  }
  // Compares addresses: the figure gun must be the palette's own material, so that a change to
  // gun_dark reaches it too.
  EXPECT_EQ(&assets.FigureGun(), assets.FindMaterial("gun_dark"));
  // The engine's white first, then the file's order: draws are sorted by material identity.
  std::vector<std::string> order;
  // ForEach walks assets of several kinds, so the names are filtered by kind before their order is
  // looked at.
  assets.ForEach([&](std::string_view kind, const std::string& name, const void*) {
    if (kind == Material::kAssetKind) order.push_back(name);
  });
  // White plus 30 from the file. It is asserted rather than expected because the next lines index
  // into the list.
  ASSERT_EQ(order.size(), 31u);
  EXPECT_EQ(order.front(), builtin::kWhite);
  EXPECT_EQ(order[1], "squad_blue");
  EXPECT_EQ(order.back(), "glass");
  // Ids must rise along the list, since opaque batches are sorted by material id; reordering the
  // file would therefore change the draw order.
  for (std::size_t i = 1; i < order.size(); ++i)
    EXPECT_LT(assets.FindMaterial(order[i - 1])->Id(), assets.FindMaterial(order[i])->Id()) << order[i];
}

// Renderers refer to materials by pointer, so a reload must change the material in place rather
// than replace it.
TEST(MaterialFile, LoadingAgainTakesTheNewLookAndKeepsTheMaterial) {
  RenderAssets assets;
  ASSERT_TRUE(demo::LoadGameLook(assets));
  Material* gold = assets.FindMaterial("gold");
  const std::size_t count = assets.MaterialCount();
  const std::string path = test::TempPath("recoloured.json");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load. The file names one material, and the unchanged count below shows that the others are not
  // dropped.
  std::ofstream(path) << R"({"materials": [{"name": "gold", "color": "#102030", "lit": false}]})";
  ASSERT_TRUE(LoadMaterials(assets, path));
  EXPECT_EQ(assets.FindMaterial("gold"), gold);
  // The hex text is read pairwise as red, green and blue: 16, 32 and 48.
  EXPECT_EQ(gold->color, Color::FromBytes(0x10, 0x20, 0x30));
  EXPECT_FALSE(gold->lit);
  EXPECT_EQ(gold->name, "gold");
  EXPECT_EQ(assets.MaterialCount(), count);
}

// Loading is all or nothing: one bad entry must keep the valid ones before it from being applied.
TEST(MaterialFile, ABrokenFileNamesThePlaceAndChangesNothing) {
  struct Case {
    const char* text;
    const char* line;  // after "content: PATH"
  };
  // The line is that of the faulty entry: tin stands on the third line, and the repeated gold is
  // reported at its second mention. The malformed text is 15 characters long, so its fault is at
  // column 16, just past the end. In the tin case gold's new colour is valid and must still be
  // discarded.
  const Case cases[] = {
      {R"({"materials": [{"name": "gold", "color": [300, 0, 0]}]})", ":1: materials[0].color: colour components are 0 to 255"},
      {R"({"materials": [
            {"name": "gold", "color": [1, 2, 3]},
            {"name": "tin", "pattern": "dots"}]})", ":3: materials[1].pattern: expected one of: none, stripes, checker"},
      {R"({"materials": [{"name": "gold", "shine": 1}]})", ":1: materials[0].shine: unknown field of MaterialEntry"},
      {R"({"materials": [{"color": [1, 2, 3]}]})", ":1: materials[0]: a material needs a \"name\""},
      {R"({"materials": [{"name": "gold"},
                         {"name": "gold"}]})", ":2: materials[1]: material \"gold\" is named twice"},
      {R"({"figureGun": "chrome", "materials": []})", ":1: figureGun: no material \"chrome\" in the file"},
      {R"({"palette": []})", ":1: palette: unknown field of MaterialFile"},
      {R"({"materials": {"gold": {}}})", ":1: materials: expected a list"},
      {R"({"materials": [)", ":1:16: malformed JSON"},
  };
  const std::string path = test::TempPath("materials.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RenderAssets assets;
    ASSERT_TRUE(demo::LoadGameLook(assets));
    // Copied by value, so a write to the material by the failing load would show in the
    // comparison.
    const Color gold = assets.FindMaterial("gold")->color;
    const std::size_t count = assets.MaterialCount();
    std::ofstream(path) << c.text;
    // Starts after the good load, so it holds the lines of the broken one. Opening the stream
    // above truncates the file, which lets the cases share one path.
    LogCapture log;
    EXPECT_FALSE(LoadMaterials(assets, path));
    EXPECT_TRUE(log.Contains("content: " + path + c.line)) << testing::PrintToString(log.Lines());
    EXPECT_EQ(assets.FindMaterial("gold")->color, gold);
    EXPECT_EQ(assets.MaterialCount(), count);
    EXPECT_EQ(assets.FindMaterial("tin"), nullptr);
  }
  // A file that cannot be read has no line or field to name, so its message carries the path
  // alone.
  RenderAssets assets;
  LogCapture log;
  EXPECT_FALSE(LoadMaterials(assets, test::TempPath("no_such_materials.json")));
  EXPECT_TRUE(log.Contains("no_such_materials.json: cannot read file")) << testing::PrintToString(log.Lines());
}

}  // namespace
}  // namespace tf
