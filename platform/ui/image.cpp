// Image quads: plain, nine-sliced and filled.
#include "platform/ui/image.h"

#include <algorithm>

#include "platform/ui/quad_emitter.h"

namespace tf {

void Image::Declare(TypeBuilder<Image>& t) {
  t.Field("sprite", &Image::sprite);
  t.Field("color", &Image::color);
  t.Field("type", &Image::type);
  t.Field("fillMethod", &Image::fillMethod);
  t.Field("fillAmount", &Image::fillAmount);
  t.Field("fillFromEnd", &Image::fillFromEnd);
  t.Field("preserveAspect", &Image::preserveAspect);
  t.Field("touchTarget", &Image::touchTarget);
}

// Emit clamps again, since the field is public and can be set without this call.
void Image::SetFillAmount(float f) { fillAmount = std::clamp(f, 0.0f, 1.0f); }

namespace {

// The 3x3 pieces of a nine-slice: corners keep their size (shrunk together when the rectangle is
// smaller than the two borders), edges and centre stretch.
void EmitSliced(const UiAffine& m, Vec2 lo, Vec2 hi, const Sprite& s, const Color& c, UiDrawList& out) {
  const Vec2 size = hi - lo;
  Vec2 b0(s.border.x, s.border.y), b1(s.border.z, s.border.w);  // left/bottom, right/top in pixels
  for (int axis = 0; axis < 2; ++axis) {
    const float sum = b0[axis] + b1[axis];
    // Each axis shrinks on its own. Borders of 20 and 40 in a width of 30 give k = 0.5, so they
    // become 10 and 20 and the middle column has no width. Requiring sum > 0 keeps the division
    // valid.
    if (sum > size[axis] && sum > 0) {
      const float k = size[axis] / sum;
      b0[axis] *= k;
      b1[axis] *= k;
    }
  }
  const float xs[4] = {lo.x, lo.x + b0.x, hi.x - b1.x, hi.x};
  const float ys[4] = {lo.y, lo.y + b0.y, hi.y - b1.y, hi.y};
  // The texture cuts below use the full borders, not the shrunk b0 and b1, so a squeezed corner
  // still shows its whole artwork.
  const Vec2 uvSize = s.uvMax - s.uvMin;
  // u grows with x; v grows downward, so the bottom border sits at the v maximum.
  const float us[4] = {s.uvMin.x, s.uvMin.x + uvSize.x * s.border.x / s.pixelSize.x,
                       s.uvMax.x - uvSize.x * s.border.z / s.pixelSize.x, s.uvMax.x};
  const float vs[4] = {s.uvMax.y, s.uvMax.y - uvSize.y * s.border.y / s.pixelSize.y,
                       s.uvMin.y + uvSize.y * s.border.w / s.pixelSize.y, s.uvMin.y};
  // Rows run from bottom to top, so the upper edge of row j takes vs[j + 1], the smaller v.
  // EmitQuad drops pieces without width or height, so fewer than nine quads may come out.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      EmitQuad(m, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j]}, c, UiTexture::Sprites, out);
}

}  // namespace

void Image::Emit(const UiFrame& frame, const Color& tint, const Sprite* spriteOverride, UiDrawList& out) const {
  const Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
  if (c.a <= 0) return;
  const Sprite* s = spriteOverride ? spriteOverride : sprite.Get();
  // Without a sprite the white texture is drawn over its full 0 to 1 range, which leaves just the
  // colour.
  const UiTexture tex = s ? UiTexture::Sprites : UiTexture::White;
  const Vec2 uvTopLeft = s ? s->uvMin : Vec2(0);
  const Vec2 uvBottomRight = s ? s->uvMax : Vec2(1);
  Vec2 lo = frame.rectMin, hi = frame.rectMax;

  // A sliced image lacking a sprite or a border falls through to the simple path at the end, where
  // preserveAspect applies too.
  if (type == ImageType::Sliced && s && s->HasBorder()) {
    EmitSliced(frame.toScreen, lo, hi, *s, c, out);
    return;
  }
  if (type == ImageType::Filled) {
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    // The whole rectangle is sent along with the fraction; fillFromEnd has no effect here.
    if (fillMethod == FillMethod::Radial) {
      EmitQuad(frame.toScreen, lo, hi, uvTopLeft, uvBottomRight, c, tex, out, f);
      return;
    }
    Vec2 uv0 = uvTopLeft, uv1 = uvBottomRight;
    if (fillMethod == FillMethod::Horizontal) {
      // Rectangle and texture are cut by the same fraction, so the sprite is revealed rather than
      // squashed. For x from 0 to 200, u from 0 to 1 and f = 0.25, w is 50: filling from the end
      // keeps x 150 to 200 and u 0.75 to 1.
      const float w = (hi.x - lo.x) * f, du = (uv1.x - uv0.x) * f;
      if (fillFromEnd) {
        lo.x = hi.x - w;
        uv0.x = uv1.x - du;
      } else {
        hi.x = lo.x + w;
        uv1.x = uv0.x + du;
      }
    } else {
      // Position y goes up while v goes down, so the opposite ends move. Filling from the bottom
      // lowers hi.y and raises uv0.y: with v from 0 to 1 and f = 0.25, v runs from 0.75 to 1.
      const float h = (hi.y - lo.y) * f, dv = (uv1.y - uv0.y) * f;
      if (fillFromEnd) {  // from the top: the top rows of the sprite
        lo.y = hi.y - h;
        uv1.y = uv0.y + dv;
      } else {
        hi.y = lo.y + h;
        uv0.y = uv1.y - dv;
      }
    }
    EmitQuad(frame.toScreen, lo, hi, uv0, uv1, c, tex, out);
    return;
  }
  if (preserveAspect && s && s->pixelSize.x > 0 && s->pixelSize.y > 0) {
    const Vec2 size = hi - lo;
    // The smaller ratio fits both sides. A 100 x 50 sprite in a 200 x 200 rectangle gets k =
    // min(2, 4) = 2, so it is drawn 200 x 100 with 50 left free above and below.
    const float k = std::min(size.x / s->pixelSize.x, size.y / s->pixelSize.y);
    const Vec2 fit = s->pixelSize * k, centre = (lo + hi) * 0.5f;
    lo = centre - fit * 0.5f;
    hi = centre + fit * 0.5f;
  }
  EmitQuad(frame.toScreen, lo, hi, uvTopLeft, uvBottomRight, c, tex, out);
}

}  // namespace tf
