// What the interface and world texts hand to the renderer each frame: textured 2D quads in pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace tf {

// Textures a quad can sample; the renderer uploads each atlas when its version changes.
// Font is single-channel coverage (use it as alpha with the quad's colour); Sprites is RGBA.
enum class UiTexture : std::uint8_t { White, Font, Sprites };

// uvMin is sampled at the quad's top-left corner (min.x, max.y) and uvMax at its bottom-right
// (max.x, min.y), so atlas images read upright on a y-up screen. A mirrored element swaps the
// u (or v) values instead of flipping min and max.
struct UiQuad {
  Vec2 min{0}, max{0};      // screen pixels, y up from the bottom-left corner
  Vec2 uvMin{0}, uvMax{1};  // in the atlas (v down from the atlas's top row)
  Color color;              // multiplied with the texel, alpha included
  UiTexture texture = UiTexture::White;
  float rotation = 0;       // radians about the quad's centre, counter-clockwise on screen (roulette arrow, spinning coins)
  // Radial fill: the part of the quad swept clockwise from 12 o'clock about its centre, as a
  // fraction of a full turn; 1 draws the whole quad. Only radially filled images set it.
  float radialFill = 1;
};

// Quads in drawing order: world texts first (farthest first), then the overlay canvas.
struct UiDrawList {
  std::vector<UiQuad> quads;
  std::size_t worldTextQuads = 0;  // quads[0, worldTextQuads) are world texts
  void Clear() {  // keeps capacity: no allocation in a steady frame
    quads.clear();
    worldTextQuads = 0;
  }
};

// A single-channel (font) or RGBA (sprites) image the renderer uploads when `version` changes.
struct UiAtlas {
  int width = 0, height = 0;
  int channels = 1;
  std::vector<std::uint8_t> pixels;
  std::uint32_t version = 0;
};

}  // namespace tf
