// The interface's shared assets: procedural sprites in their atlas and the font in its atlas.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/font.h"
#include "platform/ui/sprite.h"
#include "platform/ui/sprite_recipe.h"
#include "platform/ui/ui_draw_list.h"

namespace tf {

class World;

// One per engine, handed to its world as a module: sprites are laid out when their recipes are set
// and painted on first use of their atlas; the font is loaded by the engine. Until the game's
// sprites are loaded (LoadUiSprites) there are the engine's own. Asset addresses stay valid until
// the sprites are set again, so the world's content may point at them.
class UiAssets {
 public:
  static constexpr const char* kFontFile = "fonts/dejavu_sans_bold.ttf";

  UiAssets();
  UiAssets(const UiAssets&) = delete;
  UiAssets& operator=(const UiAssets&) = delete;

  // Loads the font the build rasterized into the program; only when that is refused, rasterizes
  // `assetRoot`/fonts/ at run time. A missing or broken file is logged; texts then draw nothing
  // and measure 0.
  bool LoadFont(const std::string& assetRoot);
  const Font& GetFont() const { return font_; }

  // Lays the sprites out anew (their atlas is painted again when next asked for).
  void SetSpriteRecipes(std::vector<SpriteRecipe> recipes);
  const std::vector<SpriteRecipe>& SpriteRecipes() const { return recipes_; }

  // By name; for loading content, not for per-frame use.
  const Sprite* FindSprite(std::string_view name) const;
  const std::vector<Sprite>& Sprites() const { return sprites_; }
  // Painted when first asked for, by whatever draws: a run that never draws (headless) never paints.
  const UiAtlas& SpriteAtlas() const;
  const UiAtlas& FontAtlas() const { return font_.Atlas(); }

 private:
  std::vector<SpriteRecipe> recipes_;
  std::vector<Sprite> sprites_;
  mutable UiAtlas spriteAtlas_;
  Font font_;
};

// The interface assets of `world` (its UiAssets module); null when it has none.
const UiAssets* UiAssetsOf(const World& world);
// The font texts of `world` draw with: an unloaded one, drawing nothing, when the world has no
// interface assets.
const Font& FontOf(const World& world);

// Every interface asset of `assets` as (kind, name, address), for the content loader's asset registry.
void ForEachUiAsset(const UiAssets& assets,
                    const std::function<void(std::string_view kind, std::string_view name, const void* asset)>& fn);

}  // namespace tf
