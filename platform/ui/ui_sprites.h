// The interface's procedural sprites: panels, icons and bars painted into one RGBA atlas.
#pragma once
#include <vector>

#include "platform/ui/sprite.h"
#include "platform/ui/ui_draw_list.h"

namespace tf {

// Names: panel, panel_small, panel_outline, pill, bar, circle, ring, coin, lock, check, slot,
// arrow, star, cross, gun. Shapes are white (tinted by the image colour) except the coin.
void BuildUiSprites(UiAtlas& atlas, std::vector<Sprite>& sprites);

}  // namespace tf
