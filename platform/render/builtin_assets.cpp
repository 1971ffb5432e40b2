// Registers the generated meshes and the palette of named materials.
#include "platform/render/builtin_assets.h"

#include "platform/render/procedural_meshes.h"
#include "platform/render/render_assets.h"

namespace tf {

namespace {

// Fills a RenderAssets with the generated meshes and the named materials that content can ask for.
// Small helpers build a Material value from byte colours, plain or patterned, and RegisterBuiltins
// hands each one to AddMaterial under its name. Meshes are added first, and the presence of the
// box mesh marks the whole set as registered.
Material Look(Color c, bool lit = true) {
  Material m;
  m.color = c;
  m.lit = lit;
  return m;
}

// Starts from Look, so a patterned material is lit; a is the base colour and b the second colour
// of the pattern.
Material Pattern(Color a, Color b, MaterialPattern p, Vec2 scale) {
  Material m = Look(a);
  m.pattern = p;
  m.patternColor = b;
  m.textureScale = scale;
  return m;
}

Color Rgb(int r, int g, int b, int a = 255) { return Color::FromBytes(r, g, b, a); }

}  // namespace

void RenderAssets::RegisterBuiltins() {
  // Makes a repeated call harmless. Any mesh already registered under the box name would also skip
  // everything below, materials included.
  if (FindMesh(builtin::kBox)) return;
  // Each new mesh goes straight to its builder, so no result of AddMesh is held across the next
  // call.
  BuildBox(AddMesh(builtin::kBox));
  BuildRoundedBox(AddMesh(builtin::kRoundedBox));
  BuildSphere(AddMesh(builtin::kSphere));
  BuildCylinder(AddMesh(builtin::kCylinder));
  BuildCapsule(AddMesh(builtin::kCapsule));
  BuildHexPrism(AddMesh(builtin::kHexPrism));
  BuildCone(AddMesh(builtin::kCone));
  BuildPlane(AddMesh(builtin::kPlane));

  // Saturated, light colours: the flat style reads at phone size and under fog.
  AddMaterial(builtin::kWhite, Look(Rgb(255, 255, 255)));
  AddMaterial(builtin::kSquadBlue, Look(Rgb(52, 140, 255)));
  AddMaterial(builtin::kCaptiveGrey, Look(Rgb(190, 192, 200)));
  AddMaterial(builtin::kEnemyRed, Look(Rgb(236, 58, 52)));
  AddMaterial(builtin::kEnemyDead, Look(Rgb(70, 70, 78)));
  AddMaterial(builtin::kGunDark, Look(Rgb(42, 44, 52)));
  // Bullets pass false for lit, unlike the rest of the palette.
  AddMaterial(builtin::kBulletYellow, Look(Rgb(255, 214, 60), false));
  AddMaterial(builtin::kStickmanBullet, Look(Rgb(120, 220, 255), false));
  AddMaterial(builtin::kRoad, Pattern(Rgb(112, 116, 130), Rgb(128, 132, 148), MaterialPattern::Stripes, {1, 1}));
  AddMaterial(builtin::kRoadEdge, Look(Rgb(245, 245, 250)));
  AddMaterial(builtin::kGround, Look(Rgb(118, 204, 96)));
  AddMaterial(builtin::kHexBlock, Look(Rgb(255, 158, 40)));
  AddMaterial(builtin::kBarrel, Pattern(Rgb(196, 112, 52), Rgb(150, 80, 36), MaterialPattern::Stripes, {1, 3}));
  AddMaterial(builtin::kGrinderMetal, Look(Rgb(160, 166, 180)));
  AddMaterial(builtin::kChestWood, Look(Rgb(170, 104, 48)));
  AddMaterial(builtin::kGold, Look(Rgb(255, 204, 50)));
  AddMaterial(builtin::kFinishChecker, Pattern(Rgb(250, 250, 250), Rgb(30, 30, 36), MaterialPattern::Checker, {8, 2}));
  AddMaterial(builtin::kHelicopter, Look(Rgb(86, 150, 92)));
  // The squad's body colours by number, 1 to 2048: a glance tells the numbers apart.
  static constexpr struct {
    // These names are plain strings without a constant in the header, so a new number needs a row
    // here. Number 2 has the same colour as kSquadBlue.
    const char* name;
    int r, g, b;
  } kSquadNumbers[] = {
      {"squad_1", 150, 200, 255},   {"squad_2", 52, 140, 255},    {"squad_4", 30, 196, 214},
      {"squad_8", 48, 190, 100},    {"squad_16", 160, 210, 40},   {"squad_32", 255, 208, 36},
      {"squad_64", 255, 146, 28},   {"squad_128", 255, 92, 128},  {"squad_256", 214, 66, 200},
      {"squad_512", 146, 78, 240},  {"squad_1024", 82, 58, 196},  {"squad_2048", 236, 172, 16},
  };
  for (const auto& n : kSquadNumbers) AddMaterial(n.name, Look(Rgb(n.r, n.g, n.b)));

  // Glass needs both an alpha below 255 (110 is about 43 percent) and the transparent flag, which
  // Look does not set, so it is finished before being added.
  Material glass = Look(Rgb(170, 225, 255, 110));
  glass.transparent = true;
  AddMaterial(builtin::kGlass, glass);
}

}  // namespace tf
