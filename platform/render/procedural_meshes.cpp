// Generators for the built-in shapes. Flat-shaded on purpose: the faceted look is the style.
#include "platform/render/procedural_meshes.h"

#include <cmath>
#include <vector>

#include "platform/render/mesh_builder.h"

namespace tf {

namespace {

void Reset(Mesh& mesh) {
  mesh.vertices.clear();
  mesh.indices.clear();
}

// A face of a box given its outward normal `n` and one in-plane axis `v`; the other axis is
// cross(n, v), which makes the corner order satisfy the winding rule.
void BoxFace(MeshBuilder& b, const Vec3& n, const Vec3& v) {
  const Vec3 u = glm::cross(n, v) * 0.5f;
  const Vec3 h = v * 0.5f;
  const Vec3 c = n * 0.5f;
  b.Quad(c - u - h, c - u + h, c + u + h, c + u - h, {0, 0}, {0, 1}, {1, 1}, {1, 0});
}

}  // namespace

void BuildBox(Mesh& mesh) {
  Reset(mesh);
  MeshBuilder b(mesh);
  BoxFace(b, {1, 0, 0}, {0, 1, 0});
  BoxFace(b, {-1, 0, 0}, {0, 1, 0});
  BoxFace(b, {0, 0, 1}, {0, 1, 0});
  BoxFace(b, {0, 0, -1}, {0, 1, 0});
  BoxFace(b, {0, 1, 0}, {0, 0, 1});
  BoxFace(b, {0, -1, 0}, {0, 0, 1});
  b.Finish();
}

void BuildRoundedBox(Mesh& mesh, float radius) {
  Reset(mesh);
  MeshBuilder b(mesh);
  const float r = glm::clamp(radius, 0.01f, 0.49f);
  const float inner = 0.5f - r;
  // Grid lines on each face: the flat middle plus two facets per rounded edge.
  const float mid = r * (1.0f - std::cos(glm::quarter_pi<float>()));
  const float g[] = {-0.5f, -0.5f + mid, -inner, inner, 0.5f - mid, 0.5f};
  constexpr int n = 6;
  // A point of the cube's surface is pulled onto the rounded surface: nearest point of the inner box
  // plus radius r toward it.
  auto round = [&](const Vec3& p) {
    const Vec3 q = glm::clamp(p, Vec3(-inner), Vec3(inner));
    const Vec3 d = p - q;
    const float len = glm::length(d);
    return len < 1e-6f ? p : q + d * (r / len);
  };
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  const Vec3 ups[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
  for (int f = 0; f < 6; ++f) {
    const Vec3 nrm = normals[f], v = ups[f], u = glm::cross(nrm, v);
    for (int i = 0; i + 1 < n; ++i)
      for (int j = 0; j + 1 < n; ++j) {
        auto p = [&](int a, int c) { return round(nrm * 0.5f + u * g[a] + v * g[c]); };
        auto t = [&](int a, int c) { return Vec2(g[a] + 0.5f, g[c] + 0.5f); };
        b.Quad(p(i, j), p(i, j + 1), p(i + 1, j + 1), p(i + 1, j), t(i, j), t(i, j + 1), t(i + 1, j + 1), t(i + 1, j));
      }
  }
  b.Finish();
}

void BuildSphere(Mesh& mesh, int segments, int rings) {
  Reset(mesh);
  std::vector<Vec2> profile;
  for (int i = 0; i <= rings; ++i) {
    const float a = -glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
    profile.emplace_back(i == 0 || i == rings ? 0.0f : 0.5f * std::cos(a), 0.5f * std::sin(a));
  }
  MeshBuilder b(mesh);
  b.Lathe(profile, segments);
  b.Finish();
}

void BuildCylinder(Mesh& mesh, int sides) {
  Reset(mesh);
  MeshBuilder b(mesh);
  b.Lathe({{0, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0, 0.5f}}, sides);
  b.Finish();
}

void BuildCapsule(Mesh& mesh, int sides, int capRings) {
  Reset(mesh);
  constexpr float r = 0.25f, half = 0.25f;  // cap radius; half the straight part
  std::vector<Vec2> profile;
  for (int i = 0; i <= capRings; ++i) {
    const float a = -glm::half_pi<float>() + glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(capRings);
    profile.emplace_back(i == 0 ? 0.0f : r * std::cos(a), -half + r * std::sin(a));
  }
  for (int i = 0; i <= capRings; ++i) {
    const float a = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(capRings);
    profile.emplace_back(i == capRings ? 0.0f : r * std::cos(a), half + r * std::sin(a));
  }
  MeshBuilder b(mesh);
  b.Lathe(profile, sides);
  b.Finish();
}

void BuildHexPrism(Mesh& mesh) {
  Reset(mesh);
  MeshBuilder b(mesh);
  b.Lathe({{0, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0, 0.5f}}, 6);
  b.Finish();
}

void BuildCone(Mesh& mesh, int sides) {
  Reset(mesh);
  MeshBuilder b(mesh);
  b.Lathe({{0, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}, sides);
  b.Finish();
}

void BuildPlane(Mesh& mesh) {
  Reset(mesh);
  MeshBuilder b(mesh);
  b.Quad({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 0}, {0, 1}, {1, 1}, {1, 0});
  b.Finish();
}

}  // namespace tf
