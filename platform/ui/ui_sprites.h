// The interface's procedural sprites: recipes (sprite_recipe.h) laid out and painted into one
// RGBA atlas.
#pragma once
#include <string>
#include <vector>

#include "platform/ui/sprite.h"
#include "platform/ui/sprite_recipe.h"
#include "platform/ui/ui_draw_list.h"

namespace tf {

class UiAssets;

// In two steps: where each sprite goes (the atlas gets its size, no pixels), and painting the
// pixels of that layout. Sprites go in the recipes' order.
void LayoutUiSprites(UiAtlas& atlas, const std::vector<SpriteRecipe>& recipes, std::vector<Sprite>& sprites);
void PaintUiSprites(UiAtlas& atlas, const std::vector<SpriteRecipe>& recipes);

// What the engine draws itself (the ad overlay's panel, pill, circle, cross and star), for when
// the game's sprites file has no sprite of that name.
std::vector<SpriteRecipe> EngineSpriteRecipes();

// Reads the game's sprites file ({"sprites": [recipe, ...]}) into `assets`, after which come the
// engine's own sprites the file does not have. Faults are logged with their place ("content:
// FILE:LINE: sprites[2].layers[0].shape.of: ..."); a broken or missing file changes nothing.
// `packedPath`: the file's pack (packed_json.h), if any.
bool LoadUiSprites(UiAssets& assets, const std::string& path, const std::string& packedPath = {});

}  // namespace tf
