// A named image in the sprite atlas, with the nine-slice border its panels stretch by.
#pragma once
#include <string>

#include "platform/core/math.h"

namespace tf {

struct Sprite {
  static constexpr const char* kAssetKind = "sprite";
  std::string name;
  Vec2 uvMin{0}, uvMax{1};  // in the sprite atlas, v down from its top row
  Vec2 pixelSize{0};        // size in atlas pixels; one pixel is one reference unit when drawn
  // Nine-slice border in pixels (left, bottom, right, top): corners keep their size, edges and
  // centre stretch. All zero for sprites that only scale.
  Vec4 border{0};
  bool HasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

}  // namespace tf
