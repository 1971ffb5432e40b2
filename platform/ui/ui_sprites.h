// The interface's procedural sprites: panels, icons and bars painted into one RGBA atlas.
#pragma once
#include <vector>

#include "platform/ui/sprite.h"
#include "platform/ui/ui_draw_list.h"

namespace tf {

// Names: panel, panel_small, panel_outline, pill, bar, circle, ring, coin, lock, check, slot,
// arrow, star, cross, gun. Shapes are white (tinted by the image colour) except the coin.
// In two steps: where each sprite goes (the atlas gets its size, no pixels), and painting the
// pixels of that layout.
void LayoutUiSprites(UiAtlas& atlas, std::vector<Sprite>& sprites);
void PaintUiSprites(UiAtlas& atlas);

}  // namespace tf
