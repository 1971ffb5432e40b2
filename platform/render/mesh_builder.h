// Appends flat-shaded faces to a mesh: every face gets its own vertices and its own normal.
#pragma once
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace tf {

class MeshBuilder {
 public:
  explicit MeshBuilder(Mesh& mesh) : mesh_(mesh) {}

  // Faces are wound so that cross(b - a, c - a) points out of the solid.
  void Triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec2& ua, const Vec2& ub, const Vec2& uc);
  void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec2& ua, const Vec2& ub, const Vec2& uc,
            const Vec2& ud);

  // A surface of revolution about y: `profile` runs from the bottom to the top as (radius, height),
  // swept in `sides` steps starting at +x. Rings of radius 0 close the ends without slivers.
  void Lathe(const std::vector<Vec2>& profile, int sides);

  // Sets the local bounds from the vertices.
  void Finish();

 private:
  Mesh& mesh_;
};

}  // namespace tf
