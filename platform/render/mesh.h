// A triangle mesh shared by every renderer that names it; the built-in ones are generated in code.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/aabb.h"

namespace tf {

struct MeshVertex {
  Vec3 position{0};
  Vec3 normal{0, 1, 0};
  Vec2 uv{0};
};

class Mesh {
 public:
  static constexpr const char* kAssetKind = "mesh";

  Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::string name;
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;  // three per triangle, outward faces wound by the cross-product rule
  Aabb bounds;                         // local space

  // Unique per mesh for the life of the process: batch keys and GPU buffer caches use it.
  std::uint32_t Id() const { return id_; }
  std::size_t TriangleCount() const { return indices.size() / 3; }

 private:
  std::uint32_t id_;
};

}  // namespace tf
