// Mapping local rectangles to rotated screen quads.
#include "platform/ui/quad_emitter.h"

#include <utility>

namespace tf {

void EmitQuad(const UiAffine& m, Vec2 lo, Vec2 hi, Vec2 uv0, Vec2 uv1, const Color& color, UiTexture texture,
              UiDrawList& out, float radialFill) {
  if (hi.x <= lo.x || hi.y <= lo.y || color.a <= 0) return;
  const Vec2 centre = m.Apply((lo + hi) * 0.5f);
  const Vec2 half((hi.x - lo.x) * 0.5f * glm::length(m.x), (hi.y - lo.y) * 0.5f * glm::length(m.y));
  if (half.x <= 0 || half.y <= 0) return;
  // A mirrored frame draws the quad turned by the x axis' angle with its texture flipped in v.
  if (m.Determinant() < 0) std::swap(uv0.y, uv1.y);
  UiQuad& q = out.quads.emplace_back();
  q.min = centre - half;
  q.max = centre + half;
  q.uvMin = uv0;
  q.uvMax = uv1;
  q.color = color;
  q.texture = texture;
  q.rotation = m.Angle();
  q.radialFill = radialFill;
}

}  // namespace tf
