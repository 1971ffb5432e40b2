// Building an engine's interface assets, and finding a world's.
#include "platform/ui/ui_assets.h"

#include "platform/core/world.h"
#include "platform/ui/baked_font.h"
#include "platform/ui/ui_sprites.h"

namespace tf {

UiAssets::UiAssets() { SetSpriteRecipes(EngineSpriteRecipes()); }

void UiAssets::SetSpriteRecipes(std::vector<SpriteRecipe> recipes) {
  recipes_ = std::move(recipes);
  spriteAtlas_.pixels.clear();
  LayoutUiSprites(spriteAtlas_, recipes_, sprites_);
}

const UiAtlas& UiAssets::SpriteAtlas() const {
  if (spriteAtlas_.pixels.empty()) PaintUiSprites(spriteAtlas_, recipes_);
  return spriteAtlas_;
}

const UiAssets* UiAssetsOf(const World& world) { return world.GetModule<UiAssets>(); }

const Font& FontOf(const World& world) {
  static const Font kNoFont;  // never loaded, never written
  const UiAssets* assets = UiAssetsOf(world);
  return assets ? assets->GetFont() : kNoFont;
}

bool UiAssets::LoadFont(const std::string& assetRoot) {
  // The build's rasterized copy; the font file is the fallback if that copy is refused.
  if (font_.LoadBaked(kBakedFont, kBakedFontSize, kBakedFontSource)) return true;
  std::string path = assetRoot;
  if (!path.empty() && path.back() != '/') path += '/';
  return font_.Load(path + kFontFile);
}

const Sprite* UiAssets::FindSprite(std::string_view name) const {
  for (const Sprite& s : sprites_)
    if (s.name == name) return &s;
  return nullptr;
}

void ForEachUiAsset(const UiAssets& assets, const std::function<void(std::string_view, std::string_view, const void*)>& fn) {
  for (const Sprite& s : assets.Sprites()) fn(Sprite::kAssetKind, s.name, &s);
}

}  // namespace tf
