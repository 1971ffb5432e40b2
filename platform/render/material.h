// Surface description shared by renderers: colour, optional procedural pattern, lighting, blending.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/core/field_io.h"
#include "platform/core/math.h"

namespace tf {

// Patterns computed in the shader from the mesh's texture coordinates, so no image files exist.
enum class MaterialPattern : std::uint8_t { None, Stripes, Checker };

template <>
struct EnumNames<MaterialPattern> {
  static constexpr std::array<const char*, 3> names{"none", "stripes", "checker"};
};

class Material {
 public:
  static constexpr const char* kAssetKind = "material";

  Material();
  // A copy has the same look under a new identity (renderer instances are made this way).
  Material(const Material& other);
  Material& operator=(const Material& other);  // takes the look, keeps its own identity

  std::string name;
  Color color;                                   // multiplied into everything; alpha used when transparent
  MaterialPattern pattern = MaterialPattern::None;
  Color patternColor{0, 0, 0, 1};                // the pattern's second colour
  Vec2 textureScale{1, 1};                       // repeats of the main texture across u and v
  Vec2 textureOffset{0, 0};
  bool lit = true;                               // false: flat colour, no light or shading
  bool transparent = false;                      // drawn after opaque geometry, blended, sorted far to near

  std::uint32_t Id() const { return id_; }
  // Everything but the colour is equal: such materials can share one instanced draw, the colour
  // travelling per instance.
  bool SameShading(const Material& o) const;

  // Private copies come and go with tinted clones; their memory comes from the pool.
  void* operator new(std::size_t size);
  void operator delete(void* p, std::size_t size);

 private:
  std::uint32_t id_;
};

}  // namespace tf
