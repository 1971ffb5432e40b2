// What the interface and world texts hand to the renderer each frame: textured 2D quads in pixels.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace tf {

// Textures a quad can sample; the renderer uploads each atlas when its version changes.
enum class UiTexture : std::uint8_t { White, Font, Sprites };

struct UiQuad {
  Vec2 min{0}, max{0};      // screen pixels, y up from the bottom-left corner
  Vec2 uvMin{0}, uvMax{1};  // in the atlas (v down from the atlas's top row)
  Color color;              // multiplied with the texel, alpha included
  UiTexture texture = UiTexture::White;
  float rotation = 0;       // radians about the quad's centre (roulette arrow, spinning coins)
};

// Quads in drawing order: world texts first (farthest first), then the overlay canvas.
struct UiDrawList {
  std::vector<UiQuad> quads;
  void Clear() { quads.clear(); }  // keeps capacity: no allocation in a steady frame
};

// A single-channel (font) or RGBA (sprites) image the renderer uploads when `version` changes.
struct UiAtlas {
  int width = 0, height = 0;
  int channels = 1;
  std::vector<std::uint8_t> pixels;
  std::uint32_t version = 0;
};

}  // namespace tf
