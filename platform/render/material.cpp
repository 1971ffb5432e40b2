// Material identity and look comparison.
#include "platform/render/material.h"

#include <atomic>

#include "platform/core/pool_allocator.h"

namespace tf {

namespace {
// Gives every constructed material, copies included, its own id from a shared atomic counter, so
// ids stay distinct across threads. Storage for single objects comes from the pool allocator.
std::atomic<std::uint32_t> nextMaterialId{1};
}

void* Material::operator new(std::size_t size) { return PoolAllocator::Allocate(size); }
void Material::operator delete(void* p, std::size_t size) { PoolAllocator::Free(p, size); }

Material::Material() : id_(nextMaterialId++) {}

// Copies the look but draws a fresh id.
Material::Material(const Material& o)
    : name(o.name),
      color(o.color),
      pattern(o.pattern),
      patternColor(o.patternColor),
      textureScale(o.textureScale),
      textureOffset(o.textureOffset),
      lit(o.lit),
      transparent(o.transparent),
      id_(nextMaterialId++) {}

// id_ is left alone, so the target keeps its identity while taking on the other's look.
Material& Material::operator=(const Material& o) {
  name = o.name;
  color = o.color;
  pattern = o.pattern;
  patternColor = o.patternColor;
  textureScale = o.textureScale;
  textureOffset = o.textureOffset;
  lit = o.lit;
  transparent = o.transparent;
  return *this;
}

// Ignores name and colour. Without a pattern, the pattern colour and texture transform have no
// visible effect, so differences there are ignored too.
bool Material::SameShading(const Material& o) const {
  return pattern == o.pattern && (pattern == MaterialPattern::None || patternColor == o.patternColor) &&
         (pattern == MaterialPattern::None || (textureScale == o.textureScale && textureOffset == o.textureOffset)) &&
         lit == o.lit && transparent == o.transparent;
}

}  // namespace tf
