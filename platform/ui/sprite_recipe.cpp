// Sprite recipes: their declared fields, checks, and painting by walking each layer's shape tree.
#include "platform/ui/sprite_recipe.h"

#include <algorithm>
#include <cmath>

#include "platform/content/config_reader.h"
#include "platform/ui/sprite_painter.h"

namespace tf {

// Turns sprite recipes read from a config into painted layers, each layer being a colour and a
// tree of shapes. CheckSpriteRecipes has to run on the recipes before Paint: it reports bad values
// and also stores each rotation's axis, which Distance and Bounds read without checking. Paint
// then hands every layer to the painter with its distance function, its box if it has one, and its
// steepest slope, which let the painter skip pixels. Distance, Bounds and Steepest recurse through
// the same parts, so a new kind of shape has to be considered in all three and in CheckShape.
void SpriteShape::Declare(TypeBuilder<SpriteShape>& b) {
  b.Field("shape", &SpriteShape::shape);
  b.Field("center", &SpriteShape::center);
  b.Field("halfSize", &SpriteShape::halfSize);
  b.Field("radius", &SpriteShape::radius);
  b.Field("from", &SpriteShape::from);
  b.Field("to", &SpriteShape::to);
  b.Field("points", &SpriteShape::points);
  b.Field("normal", &SpriteShape::normal);
  b.Field("offset", &SpriteShape::offset);
  b.Field("width", &SpriteShape::width);
  b.Field("angle", &SpriteShape::angle);
  b.Field("of", &SpriteShape::of);
}

void SpriteLayer::Declare(TypeBuilder<SpriteLayer>& b) {
  b.Field("color", &SpriteLayer::color);
  b.Field("shape", &SpriteLayer::shape);
}

void SpriteRecipe::Declare(TypeBuilder<SpriteRecipe>& b) {
  b.Field("name", &SpriteRecipe::name);
  b.Field("size", &SpriteRecipe::size);
  b.Field("border", &SpriteRecipe::border);
  b.Field("layers", &SpriteRecipe::layers);
}

// Signed distance at `p`, negative inside, found by combining the parts' distances. It indexes
// `of` and `points` directly, relying on the counts CheckShape enforces.
float SpriteShape::Distance(Vec2 p) const {
  using K = SpriteShapeKind;
  switch (shape) {
    case K::Circle: return sdf::Circle(p - center, radius);
    case K::RoundBox: return sdf::RoundBox(p - center, halfSize, radius);
    case K::Capsule: return sdf::Capsule(p, from, to, radius);
    case K::Polygon: return sdf::Polygon(p - center, points.data(), static_cast<int>(points.size()));
    // Inside is the side the normal points away from. The result is in pixels only for a normal of
    // length 1; Steepest accounts for other lengths.
    case K::HalfPlane: return glm::dot(p, normal) - offset;
    case K::Stroke: return sdf::Stroke(of[0].Distance(p), width);
    case K::Union:
    case K::Intersect: {
      float d = of[0].Distance(p);
      for (std::size_t i = 1; i < of.size(); ++i)
        d = shape == K::Union ? sdf::Union(d, of[i].Distance(p)) : sdf::Intersect(d, of[i].Distance(p));
      return d;
    }
    case K::Subtract: return sdf::Subtract(of[0].Distance(p), of[1].Distance(p));
    // Turning the point back by the angle turns the part forward, counter-clockwise. At a quarter
    // turn the axis is (0, 1), so point (0, 10) reads the part at (10, 0): its right side shows on
    // top.
    case K::Rotate: return of[0].Distance(Vec2(glm::dot(p, axis), glm::dot(p, Vec2(-axis.y, axis.x))));
  }
  // A distance of 1 is outside by more than half a pixel, so it covers nothing.
  return 1;
}

// Every distance here is exact or, for intersections and cuts, at most the distance to the part
// bounding them, so a point outside a part's box is at least as far from the shape as from the box.
bool SpriteShape::Bounds(Vec2& lo, Vec2& hi) const {
  using K = SpriteShapeKind;
  // False means no box is known; `lo` and `hi` may then be untouched or half built and must not be
  // used.
  switch (shape) {
    case K::Circle: lo = center - Vec2(radius), hi = center + Vec2(radius); return true;
    case K::RoundBox: lo = center - halfSize, hi = center + halfSize; return true;
    case K::Capsule: lo = glm::min(from, to) - Vec2(radius), hi = glm::max(from, to) + Vec2(radius); return true;
    case K::Polygon:
      lo = hi = points[0];
      for (const Vec2& q : points) lo = glm::min(lo, q), hi = glm::max(hi, q);
      lo += center, hi += center;
      return true;
    case K::HalfPlane: return false;
    case K::Stroke:
      if (!of[0].Bounds(lo, hi)) return false;
      lo -= Vec2(width * 0.5f), hi += Vec2(width * 0.5f);
      return true;
    case K::Union:
      for (std::size_t i = 0; i < of.size(); ++i) {
        Vec2 a, b;
        // One endless part makes the whole union endless.
        if (!of[i].Bounds(a, b)) return false;
        lo = i ? glm::min(lo, a) : a, hi = i ? glm::max(hi, b) : b;
      }
      return true;
    case K::Intersect: {
      bool any = false;
      for (const SpriteShape& part : of) {
        Vec2 a, b;
        // An endless part cannot widen an intersection, so the boxes of the others are enough.
        // Parts that don't overlap can leave `lo` past `hi`, an empty box.
        if (!part.Bounds(a, b)) continue;
        lo = any ? glm::max(lo, a) : a, hi = any ? glm::min(hi, b) : b;
        any = true;
      }
      return any;
    }
    // Cutting only removes area, so the first part's box still holds.
    case K::Subtract: return of[0].Bounds(lo, hi);
    case K::Rotate: {
      Vec2 a, b;
      if (!of[0].Bounds(a, b)) return false;
      // The part is read at (dot(p, axis), dot(p, perp)): its corners go back by the transpose.
      lo = Vec2(1e30f), hi = Vec2(-1e30f);
      // All four corners are needed, since any can become the extreme after turning. A box (-10,
      // -2)..(10, 2) at a quarter turn becomes (-2, -10)..(2, 10).
      for (const Vec2 q : {a, b, Vec2(a.x, b.y), Vec2(b.x, a.y)}) {
        const Vec2 p(axis.x * q.x - axis.y * q.y, axis.y * q.x + axis.x * q.y);
        lo = glm::min(lo, p), hi = glm::max(hi, p);
      }
      return true;
    }
  }
  return false;
}

// An upper bound on the change per pixel moved. Too low a value would let the painter skip across
// an edge; too high only costs extra samples. A half plane with normal (3, 4) gives 5.
float SpriteShape::Steepest() const {
  // Exact distances change by at most one per pixel; a minimum, maximum or negation of distances
  // by at most their steepest; a rotation not at all.
  if (shape == SpriteShapeKind::HalfPlane) return glm::length(normal);
  float steepest = 1;
  for (const SpriteShape& part : of) steepest = std::max(steepest, part.Steepest());
  return steepest;
}

void SpriteRecipe::Paint(SpritePainter& painter) const {
  // Later layers are painted over earlier ones.
  for (const SpriteLayer& l : layers) {
    Vec2 lo, hi;
    const bool bounded = l.shape.Bounds(lo, hi);
    const auto distance = [&](Vec2 p) { return l.shape.Distance(p); };
    if (bounded)
      painter.Layer(distance, l.color, lo, hi, l.shape.Steepest());
    else
      painter.Layer(distance, l.color, l.shape.Steepest());
  }
}

namespace {

// Trees are as deep as the file's JSON, whose nesting the document limits.
void CheckShape(ConfigReader& r, JsonPath at, SpriteShape& s) {
  using K = SpriteShapeKind;
  // Both stay 0 for plain shapes, which therefore reject any parts.
  std::size_t least = 0, most = 0;  // parts in `of`
  switch (s.shape) {
    case K::Stroke:
    case K::Rotate: least = most = 1; break;
    case K::Subtract: least = most = 2; break;
    case K::Union:
    case K::Intersect: least = 1, most = static_cast<std::size_t>(-1); break;
    default: break;
  }
  const char* name = EnumNames<SpriteShapeKind>::names[static_cast<std::size_t>(s.shape)];
  if (s.of.size() < least || s.of.size() > most) {
    JsonPath p = at;
    p.push_back({"of", -1});
    r.ErrorAt(p, std::string("\"") + name + "\" takes " +
                     (most == 0 ? std::string("no parts")
                      : least == most ? std::to_string(least) + (least == 1 ? " part" : " parts")
                                      : "1 or more parts"));
    // Stops here, so the parts below a node with a wrong count are not checked.
    return;
  }
  if (s.shape == K::Polygon && s.points.size() < 3) {
    JsonPath p = at;
    p.push_back({"points", -1});
    r.ErrorAt(p, "a polygon needs 3 or more points");
  }
  // Computed once from the angle in radians, so Distance needs no sine or cosine per pixel.
  if (s.shape == K::Rotate) s.axis = Vec2(std::cos(s.angle), std::sin(s.angle));
  for (std::size_t i = 0; i < s.of.size(); ++i) {
    JsonPath p = at;
    p.push_back({"of", -1});
    p.push_back({{}, static_cast<int>(i)});
    CheckShape(r, std::move(p), s.of[i]);
  }
}

}  // namespace

void CheckSpriteRecipes(ConfigReader& r, const Json& json, std::vector<SpriteRecipe>& recipes) {
  // Recipes are matched to the JSON by index, so with differing counts the error paths would point
  // at the wrong entries.
  if (!json.is_array() || json.size() != recipes.size()) return;  // reported as read
  for (std::size_t i = 0; i < recipes.size(); ++i) {
    SpriteRecipe& s = recipes[i];
    const JsonPath at = {{{}, static_cast<int>(i)}};
    auto field = [&](const char* key) {
      JsonPath p = at;
      p.push_back({key, -1});
      return p;
    };
    if (s.name.empty()) r.ErrorAt(at, "a sprite needs a \"name\"");
    // Compares with earlier recipes only, so the error lands on the later of two equal names.
    for (std::size_t j = 0; j < i; ++j)
      if (!s.name.empty() && recipes[j].name == s.name) r.ErrorAt(field("name"), "sprite \"" + s.name + "\" is named twice");
    // The border is checked only once the size is valid. Borders may meet exactly: left 30 and
    // right 34 fit a width of 64.
    const bool whole = s.size.x == std::floor(s.size.x) && s.size.y == std::floor(s.size.y);
    if (!whole || s.size.x < 1 || s.size.y < 1 || s.size.x > 1024 || s.size.y > 1024)
      r.ErrorAt(field("size"), "expected [width, height] in whole pixels from 1 to 1024");
    else if (s.border.x < 0 || s.border.y < 0 || s.border.z < 0 || s.border.w < 0 || s.border.x + s.border.z > s.size.x ||
             s.border.y + s.border.w > s.size.y)
      r.ErrorAt(field("border"), "expected [left, bottom, right, top] of 0 or more that fit in the size");
    for (std::size_t l = 0; l < s.layers.size(); ++l) {
      JsonPath p = field("layers");
      p.push_back({{}, static_cast<int>(l)});
      p.push_back({"shape", -1});
      CheckShape(r, std::move(p), s.layers[l].shape);
    }
  }
}

}  // namespace tf
