// A laid-out interface element: its local rectangle and the affine map from it to screen pixels.
#pragma once
#include <cmath>

#include "platform/core/math.h"

namespace tf {

// 2D affine map p -> x * p.x + y * p.y + origin (columns x and y, translation origin).
struct UiAffine {
  Vec2 x{1, 0}, y{0, 1}, origin{0, 0};

  Vec2 Apply(Vec2 p) const { return x * p.x + y * p.y + origin; }
  Vec2 ApplyVector(Vec2 v) const { return x * v.x + y * v.y; }
  UiAffine operator*(const UiAffine& o) const { return {ApplyVector(o.x), ApplyVector(o.y), Apply(o.origin)}; }
  float Determinant() const { return x.x * y.y - y.x * x.y; }
  // Identity when singular (a zero scale): points then map nowhere useful, but nothing divides by 0.
  UiAffine Inverse() const {
    const float d = Determinant();
    if (std::fabs(d) < 1e-12f) return {};
    const Vec2 ix{y.y / d, -x.y / d}, iy{-y.x / d, x.x / d};
    UiAffine inv{ix, iy, Vec2(0)};
    inv.origin = -inv.ApplyVector(origin);
    return inv;
  }
  // Counter-clockwise angle of the mapped x axis, radians.
  float Angle() const { return std::atan2(x.y, x.x); }

  static UiAffine Translation(Vec2 t) { return {{1, 0}, {0, 1}, t}; }
  static UiAffine Scale(Vec2 s) { return {{s.x, 0}, {0, s.y}, {0, 0}}; }
  static UiAffine TranslationRotationScale(Vec2 t, float radians, Vec2 s) {
    const float c = std::cos(radians), si = std::sin(radians);
    return {Vec2(c, si) * s.x, Vec2(-si, c) * s.y, t};
  }
};

// An element's rectangle in its own units (origin at its pivot) and where that lands on screen.
struct UiFrame {
  UiAffine toScreen;
  Vec2 rectMin{0}, rectMax{0};

  Vec2 Size() const { return rectMax - rectMin; }
  bool Contains(Vec2 screenPoint) const {
    const Vec2 p = toScreen.Inverse().Apply(screenPoint);
    return p.x >= rectMin.x && p.x <= rectMax.x && p.y >= rectMin.y && p.y <= rectMax.y;
  }
};

// Axis-aligned screen rectangle in pixels.
struct UiRect {
  Vec2 min{0}, max{0};
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
};

}  // namespace tf
