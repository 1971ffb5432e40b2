// Laying out and painting the interface sprites, the engine's own recipes, the sprites file.
#include "platform/ui/ui_sprites.h"

#include <cmath>
#include <string>

#include "platform/content/config_reader.h"
#include "platform/core/log.h"
#include "platform/ui/atlas_packer.h"
#include "platform/ui/sprite_painter.h"
#include "platform/ui/ui_assets.h"

namespace tf {
namespace {

SpriteShape Shape(SpriteShapeKind kind) {
  SpriteShape s;
  s.shape = kind;
  return s;
}

SpriteShape RoundBox(Vec2 half, float radius) {
  SpriteShape s = Shape(SpriteShapeKind::RoundBox);
  s.halfSize = half;
  s.radius = radius;
  return s;
}

SpriteShape Capsule(Vec2 from, Vec2 to, float radius) {
  SpriteShape s = Shape(SpriteShapeKind::Capsule);
  s.from = from;
  s.to = to;
  s.radius = radius;
  return s;
}

SpriteRecipe Recipe(const char* name, Vec2 size, Vec4 border, SpriteShape shape) {
  return {name, size, border, {SpriteLayer{Color{1, 1, 1, 1}, std::move(shape)}}};
}

}  // namespace

std::vector<SpriteRecipe> EngineSpriteRecipes() {
  std::vector<SpriteRecipe> r;
  // A half size of 47 in a 96-pixel sprite leaves a one-pixel margin on each side (48 - 47). The
  // border of 40 is wider than margin plus corner radius (1 + 30), so the rounded corners stay out
  // of the stretched middle.
  r.push_back(Recipe("panel", {96, 96}, {40, 40, 40, 40}, RoundBox({47, 47}, 30)));
  // The round ends take 1 + 31 = 32 pixels, just the left and right border. That leaves 96 - 64 =
  // 32 columns and 64 - 62 = 2 rows to stretch.
  r.push_back(Recipe("pill", {96, 64}, {32, 31, 32, 31}, RoundBox({47, 31}, 31)));
  SpriteShape circle = Shape(SpriteShapeKind::Circle);
  circle.radius = 62;
  r.push_back(Recipe("circle", {128, 128}, {0, 0, 0, 0}, circle));
  SpriteShape cross = Shape(SpriteShapeKind::Union);
  cross.of = {Capsule({-34, -34}, {34, 34}, 10), Capsule({-34, 34}, {34, -34}, 10)};
  r.push_back(Recipe("cross", {128, 128}, {0, 0, 0, 0}, cross));
  SpriteShape star = Shape(SpriteShapeKind::Polygon);
  for (int i = 0; i < 10; ++i) {
    // Starts at a quarter turn, straight up, and steps by 36 degrees. Even points are tips at
    // radius 60 and odd ones notches at 27, so i = 0 gives about (0, 60).
    const float a = 3.14159265f * 0.5f + static_cast<float>(i) * 3.14159265f / 5;
    star.points.push_back(Vec2(std::cos(a), std::sin(a)) * (i % 2 ? 27.0f : 60.0f));
  }
  r.push_back(Recipe("star", {128, 128}, {0, 0, 0, 0}, star));
  return r;
}

namespace {

// Places every sprite; paints them only when `paint` (the layout alone is what content needs).
void Build(UiAtlas& atlas, const std::vector<SpriteRecipe>& recipes, std::vector<Sprite>* sprites, bool paint) {
  atlas.width = 1024;
  atlas.height = 512;
  atlas.channels = 4;
  if (paint) atlas.pixels.assign(static_cast<std::size_t>(atlas.width) * atlas.height * 4, 0);
  if (sprites) {
    sprites->clear();
    sprites->reserve(recipes.size());
  }
  // Layout and painting each start a new packer and place the same recipes in the same order. That
  // is what makes the pixels land where the sprites' uv values point, so nothing that affects
  // placement may depend on `paint`.
  AtlasPacker packer(atlas.width, atlas.height, 2);
  for (const SpriteRecipe& r : recipes) {
    int x = 0, y = 0;
    if (!packer.Place(r.Width(), r.Height(), x, y)) {
      // Logged in the layout pass only, so the painting pass does not repeat it. Later recipes are
      // still tried after one fails.
      if (sprites) LogError("UI", "sprite atlas full, " + r.name + " left out");
      continue;
    }
    if (paint) {
      SpritePainter painter(r.Width(), r.Height());
      r.Paint(painter);
      painter.CopyTo(atlas.pixels.data(), atlas.width, x, y);
    }
    if (!sprites) continue;
    Sprite s;
    s.name = r.name;
    // Atlas pixels become fractions of its size: a 96-pixel-wide sprite placed at x = 512 spans u
    // from 0.5 to 608 / 1024 = 0.59375.
    s.uvMin = Vec2(x, y) / Vec2(atlas.width, atlas.height);
    s.uvMax = Vec2(x + r.Width(), y + r.Height()) / Vec2(atlas.width, atlas.height);
    s.pixelSize = Vec2(r.Width(), r.Height());
    s.border = r.border;
    sprites->push_back(std::move(s));
  }
  // The renderer uploads when the version changes, so it moves only once there are new pixels, not
  // after a layout alone.
  if (paint) ++atlas.version;
}

}  // namespace

void LayoutUiSprites(UiAtlas& atlas, const std::vector<SpriteRecipe>& recipes, std::vector<Sprite>& sprites) {
  Build(atlas, recipes, &sprites, false);
}

void PaintUiSprites(UiAtlas& atlas, const std::vector<SpriteRecipe>& recipes) { Build(atlas, recipes, nullptr, true); }

namespace {

struct SpritesFile {
  TF_RECORD(SpritesFile)
  std::string note;
  std::vector<SpriteRecipe> sprites;

  static void Declare(TypeBuilder<SpritesFile>& b) {
    b.Field("note", &SpritesFile::note);
    b.Field("sprites", &SpritesFile::sprites);
  }
};

void CheckSprites(ConfigReader& r, const Json& root, SpritesFile& f) {
  if (!root.is_object()) return;
  auto list = root.find("sprites");
  if (list == root.end()) {
    r.Error("expected \"sprites\": a list of sprite recipes");
    return;
  }
  // Puts "sprites" into the place given with each fault found while this scope lives.
  ConfigReader::Scope s(r, "sprites");
  CheckSpriteRecipes(r, *list, f.sprites);
}

}  // namespace

// The new recipes are set only after the file was read, so on failure the assets keep their
// sprites and addresses. On success addresses handed out earlier are no longer valid.
bool LoadUiSprites(UiAssets& assets, const std::string& path, const std::string& packedPath) {
  SpritesFile f;
  if (!ReadConfigFile(path, f, CheckSprites, packedPath)) return false;
  for (SpriteRecipe& own : EngineSpriteRecipes()) {
    bool given = false;
    // A sprite in the file wins over the engine's of the same name. If the file has only "panel",
    // then pill, circle, cross and star are appended after it.
    for (const SpriteRecipe& r : f.sprites) given = given || r.name == own.name;
    if (!given) f.sprites.push_back(std::move(own));
  }
  assets.SetSpriteRecipes(std::move(f.sprites));
  return true;
}

}  // namespace tf
