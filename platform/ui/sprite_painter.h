// Paints anti-aliased shapes given by signed distances into an RGBA image, layer over layer.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/math.h"

namespace tf {

// Shape coordinates are pixels from the image centre, y up. A distance function returns the
// signed distance to the shape's edge in pixels (negative inside); coverage is the part of each
// pixel inside, so every edge is smooth at any size the sprite is drawn.
class SpritePainter {
 public:
  using Distance = std::function<float(Vec2)>;

  SpritePainter(int width, int height);
  // With `steepest` (> 0), the distance changes by at most that much per pixel moved: a pixel
  // far from the edge then tells the coverage of its neighbours along the row without asking.
  void Layer(const Distance& shape, Color color, float steepest = 0);
  // The same for a shape inside the box [lo, hi] (shape coordinates): pixels well outside it are
  // known to be uncovered, so their distance is never asked for.
  void Layer(const Distance& shape, Color color, Vec2 lo, Vec2 hi, float steepest = 0);
  // Copies the image into an RGBA8 atlas `atlasWidth` pixels wide at (x, y), top row first.
  void CopyTo(std::uint8_t* atlas, int atlasWidth, int x, int y) const;
  int Width() const { return width_; }
  int Height() const { return height_; }
  Color At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }  // y = 0 is the top row

 private:
  int width_, height_;
  std::vector<Color> pixels_;
  bool painted_ = false;
};

// Signed distances of the shapes the interface sprites are made of.
namespace sdf {
float Circle(Vec2 p, float radius);
float RoundBox(Vec2 p, Vec2 halfSize, float radius);
float Capsule(Vec2 p, Vec2 a, Vec2 b, float radius);
float Polygon(Vec2 p, const Vec2* points, int count);  // any simple polygon
inline float Union(float a, float b) { return a < b ? a : b; }
inline float Intersect(float a, float b) { return a > b ? a : b; }
inline float Subtract(float a, float b) { return a > -b ? a : -b; }
inline float Stroke(float d, float width) { return (d < 0 ? -d : d) - width * 0.5f; }
}  // namespace sdf

}  // namespace tf
