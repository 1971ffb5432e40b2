// Turns rectangles in an element's own units into screen quads through the element's frame.
#pragma once
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_frame.h"

namespace tf {

// `lo`..`hi` is an axis-aligned rectangle in the element's units; uvTopLeft is sampled at its
// (lo.x, hi.y) corner and uvBottomRight at (hi.x, lo.y). Rotation and scale come from `toScreen`.
void EmitQuad(const UiAffine& toScreen, Vec2 lo, Vec2 hi, Vec2 uvTopLeft, Vec2 uvBottomRight, const Color& color,
              UiTexture texture, UiDrawList& out, float radialFill = 1);

}  // namespace tf
