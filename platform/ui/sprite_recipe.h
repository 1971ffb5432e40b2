// A sprite described as data: its size, nine-slice border and layers, each a tree of distance
// shapes (sprite_painter.h) in one colour. Read from content; painted by SpritePainter.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/core/field_io.h"
#include "platform/core/math.h"

namespace tf {

class ConfigReader;
class SpritePainter;

enum class SpriteShapeKind : std::uint8_t {
  Circle,     // center, radius
  RoundBox,   // center, halfSize, radius (of the corners)
  Capsule,    // from, to, radius
  Polygon,    // center, points (any simple polygon, in order)
  HalfPlane,  // inside where dot(p, normal) < offset
  Stroke,     // of[0]'s edge as a line `width` wide
  Union,      // of[...]
  Intersect,  // of[...]
  Subtract,   // of[0] without of[1]
  Rotate,     // of[0] turned by `angle` radians, anticlockwise
};

template <>
struct EnumNames<SpriteShapeKind> {
  static constexpr std::array<const char*, 10> names{"circle", "roundBox", "capsule", "polygon", "halfPlane",
                                                     "stroke", "union",    "intersect", "subtract", "rotate"};
};

struct SpriteShape {
  static constexpr const char* kTypeName = "SpriteShape";
  SpriteShapeKind shape = SpriteShapeKind::Circle;
  Vec2 center{0, 0};
  Vec2 halfSize{0, 0};
  float radius = 0;
  Vec2 from{0, 0}, to{0, 0};
  std::vector<Vec2> points;
  Vec2 normal{0, 1};
  float offset = 0;
  float width = 0;
  float angle = 0;
  std::vector<SpriteShape> of;
  Vec2 axis{1, 0};  // of `angle`, worked out once when read

  static void Declare(TypeBuilder<SpriteShape>& b);
  // Signed distance at `p` (pixels from the sprite's centre, y up).
  float Distance(Vec2 p) const;
  // A box the shape lies in: outside it by `m`, the distance is at least `m`. False when the shape
  // has no bound (a half plane).
  bool Bounds(Vec2& lo, Vec2& hi) const;
  // How much the distance can change at most per pixel moved (1 but for a half plane whose
  // normal is not of unit length).
  float Steepest() const;
};

struct SpriteLayer {
  static constexpr const char* kTypeName = "SpriteLayer";
  Color color;
  SpriteShape shape;

  static void Declare(TypeBuilder<SpriteLayer>& b);
};

struct SpriteRecipe {
  static constexpr const char* kTypeName = "SpriteRecipe";
  std::string name;
  Vec2 size{0, 0};    // whole pixels
  Vec4 border{0};     // nine-slice: left, bottom, right, top
  std::vector<SpriteLayer> layers;

  static void Declare(TypeBuilder<SpriteRecipe>& b);
  int Width() const { return static_cast<int>(size.x); }
  int Height() const { return static_cast<int>(size.y); }
  void Paint(SpritePainter& painter) const;
};

// Checks recipes read from `json` (a list of them, at the reader's place) for what the value types
// cannot tell: sizes, each shape's parts, names given once; and works out each rotation.
void CheckSpriteRecipes(ConfigReader& reader, const Json& json, std::vector<SpriteRecipe>& recipes);

}  // namespace tf
