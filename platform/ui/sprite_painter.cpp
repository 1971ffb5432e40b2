// Distance-shape painting for the procedural interface sprites.
#include "platform/ui/sprite_painter.h"

#include <algorithm>
#include <cmath>

namespace tf {

// Turns signed distances into pixel coverage and blends coloured layers into a float image, which
// is then rounded to bytes in an atlas. Layers stack bottom to top, so call order decides what
// covers what; the image starts as fully transparent white. The sdf functions supply distances
// from the image centre with y up, and layering samples the shape once at each pixel's centre.
SpritePainter::SpritePainter(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, Color{1, 1, 1, 0}) {}

void SpritePainter::Layer(const Distance& shape, Color color, float steepest) {
  Layer(shape, color, Vec2(-1e30f), Vec2(1e30f), steepest);
}

void SpritePainter::Layer(const Distance& shape, Color color, Vec2 lo, Vec2 hi, float steepest) {
  const Vec2 half(width_ * 0.5f, height_ * 0.5f);
  // A pixel is uncovered where the distance is half a pixel or more; two pixels of margin leave
  // room for rounding.
  constexpr float kMargin = 2;
  // A pixel whose distance is past the half pixel by this much more lets its neighbours skip the
  // question: their coverage is the same whole 0 or 1, far beyond any rounding of the distance.
  constexpr float kSlack = 0.25f;
  lo -= Vec2(kMargin), hi += Vec2(kMargin);
  for (int y = 0; y < height_; ++y) {
    int known = 0;  // pixels ahead in this row whose coverage is `knownCoverage`
    float knownCoverage = 0;
    for (int x = 0; x < width_; ++x) {
      const Vec2 p(x + 0.5f - half.x, half.y - (y + 0.5f));
      const bool near = p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
      float coverage = 0;
      if (near && known > 0) {
        coverage = knownCoverage;
        --known;
      } else if (near) {
        const float d = shape(p);
        coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
        const float beyond = std::abs(d) - 0.5f - kSlack;
        if (steepest > 0 && beyond >= steepest && (coverage == 0 || coverage == 1)) {
          known = static_cast<int>(std::min(beyond / steepest, static_cast<float>(width_)));
          knownCoverage = coverage;
        }
      } else {
        known = 0;
      }
      Color& o = pixels_[static_cast<std::size_t>(y) * width_ + x];
      const float a = color.a * coverage;
      // Transparent pixels take the first layer's colour so filtering never blends in black.
      if (!painted_ && o.a == 0) {
        o = {color.r, color.g, color.b, a};
        continue;
      }
      const float outA = a + o.a * (1 - a);
      if (outA > 0) {
        const float k = o.a * (1 - a);
        o.r = (color.r * a + o.r * k) / outA;
        o.g = (color.g * a + o.g * k) / outA;
        o.b = (color.b * a + o.b * k) / outA;
      }
      o.a = outA;
    }
  }
  painted_ = true;
}

void SpritePainter::CopyTo(std::uint8_t* atlas, int atlasWidth, int x0, int y0) const {
  // Rounds half away from zero; in double, a channel times 255 plus a half is exact wherever the
  // sum's whole part depends on it, and this runs for every texel (a library call each was most
  // of the painting).
  auto byte = [](float v) {
    const float c = v > 0 ? (v < 1 ? v : 1.0f) : 0.0f;
    return static_cast<std::uint8_t>(static_cast<double>(c * 255) + 0.5);
  };
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const Color& c = pixels_[static_cast<std::size_t>(y) * width_ + x];
      std::uint8_t* d = atlas + (static_cast<std::size_t>(y0 + y) * atlasWidth + (x0 + x)) * 4;
      d[0] = byte(c.r);
      d[1] = byte(c.g);
      d[2] = byte(c.b);
      d[3] = byte(c.a);
    }
}

namespace sdf {

float Circle(Vec2 p, float radius) { return glm::length(p) - radius; }

float RoundBox(Vec2 p, Vec2 halfSize, float radius) {
  const Vec2 q = glm::abs(p) - halfSize + Vec2(radius);
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Capsule(Vec2 p, Vec2 a, Vec2 b, float radius) {
  const Vec2 pa = p - a, ba = b - a;
  // h is the nearest point's place along the segment, held to its ends; a and b must differ, or
  // this divides 0 by 0.
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - radius;
}

float Polygon(Vec2 p, const Vec2* v, int n) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1;
  for (int i = 0, j = n - 1; i < n; j = i, ++i) {
    const Vec2 e = v[j] - v[i], w = p - v[i];
    const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    // Crossing count decides inside or outside.
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    // Each edge crossed by a horizontal ray from p flips the sign, so an odd count ends negative,
    // inside, whichever way the points wind.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

}  // namespace sdf

}  // namespace tf
