// Flat-shaded face assembly and the lathe used by the round built-in meshes.
#include "platform/render/mesh_builder.h"

#include <cassert>
#include <cmath>

namespace tf {

namespace {
// Lathe sweeps a profile into quads, Quad emits either one flat face or up to two triangles, and
// Triangle drops slivers before appending. All of them append to the mesh the builder refers to
// and clear nothing, so a rebuild starts with an emptied mesh. Finish has to run after the last
// face, since it measures the vertices stored so far.
constexpr float kDegenerate = 1e-12f;
}

void MeshBuilder::Triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec2& ua, const Vec2& ub, const Vec2& uc) {
  const Vec3 n = glm::cross(b - a, c - a);
  const float len2 = glm::dot(n, n);
  // The cross product is twice the area long, so this squared test drops triangles under about
  // 5e-7 in area and keeps the division below away from zero.
  if (len2 < kDegenerate) return;
  const Vec3 normal = n / std::sqrt(len2);
  assert(mesh_.vertices.size() + 3 <= 65536 && "built-in meshes use 16-bit indices");
  const auto base = static_cast<std::uint16_t>(mesh_.vertices.size());
  mesh_.vertices.push_back({a, normal, ua});
  mesh_.vertices.push_back({b, normal, ub});
  mesh_.vertices.push_back({c, normal, uc});
  mesh_.indices.insert(mesh_.indices.end(), {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2)});
}

void MeshBuilder::Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec2& ua, const Vec2& ub,
                       const Vec2& uc, const Vec2& ud) {
  // A quad with a collapsed edge is a triangle; keep the face instead of a zero-area half.
  const bool abSame = glm::dot(b - a, b - a) < kDegenerate;
  const bool cdSame = glm::dot(d - c, d - c) < kDegenerate;
  const bool bcSame = glm::dot(c - b, c - b) < kDegenerate;
  const bool daSame = glm::dot(a - d, a - d) < kDegenerate;
  // Lathe relies on this at radius 0: on a bottom ring a and d coincide, leaving a, b, c; on a top
  // ring b and c coincide, leaving a, c, d.
  if (abSame || bcSame || cdSame || daSame) {
    if (!abSame && !bcSame) Triangle(a, b, c, ua, ub, uc);
    if (!cdSame && !daSame) Triangle(a, c, d, ua, uc, ud);
    return;
  }
  const Vec3 n1 = glm::cross(b - a, c - a), n2 = glm::cross(c - a, d - a);
  const float l1 = glm::length(n1), l2 = glm::length(n2);
  if (l1 * l1 < kDegenerate || l2 * l2 < kDegenerate) return;
  // A bent quad (rounded corners) is two faces, each with its own normal.
  if (glm::dot(n1, n2) < l1 * l2 * 0.99995f) {
    Triangle(a, b, c, ua, ub, uc);
    Triangle(a, c, d, ua, uc, ud);
    return;
  }
  // The halves differ by at most about 0.6 degrees here (the cosine of 0.99995), so one averaged
  // normal serves both and four vertices replace six.
  const Vec3 normal = glm::normalize(n1 + n2);
  const auto base = static_cast<std::uint16_t>(mesh_.vertices.size());
  mesh_.vertices.push_back({a, normal, ua});
  mesh_.vertices.push_back({b, normal, ub});
  mesh_.vertices.push_back({c, normal, uc});
  mesh_.vertices.push_back({d, normal, ud});
  const std::uint16_t i[6] = {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2),
                              base, static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3)};
  mesh_.indices.insert(mesh_.indices.end(), i, i + 6);
}

void MeshBuilder::Lathe(const std::vector<Vec2>& profile, int sides) {
  // Texture v follows the profile's length so stripes keep their width round the bends.
  std::vector<float> v(profile.size(), 0.0f);
  // For a cylinder profile with steps of 0.5, 1 and 0.5 this gives 0, 0.5, 1.5, 2, which become v
  // = 0, 0.25, 0.75, 1 after dividing by the total.
  for (std::size_t i = 1; i < profile.size(); ++i) v[i] = v[i - 1] + glm::length(profile[i] - profile[i - 1]);
  const float total = v.empty() || v.back() <= 0 ? 1.0f : v.back();
  auto at = [](const Vec2& p, float angle) { return Vec3(p.x * std::cos(angle), p.y, p.x * std::sin(angle)); };
  const float step = glm::two_pi<float>() / static_cast<float>(sides);
  // Written as i + 1 < size because size - 1 would wrap round on an empty profile.
  for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
    for (int j = 0; j < sides; ++j) {
      const float a0 = step * static_cast<float>(j), a1 = step * static_cast<float>(j + 1);
      const float u0 = static_cast<float>(j) / static_cast<float>(sides), u1 = static_cast<float>(j + 1) / static_cast<float>(sides);
      const float v0 = v[i] / total, v1 = v[i + 1] / total;
      Quad(at(profile[i], a0), at(profile[i + 1], a0), at(profile[i + 1], a1), at(profile[i], a1), {u0, v0}, {u0, v1},
           {u1, v1}, {u1, v0});
    }
  }
}

void MeshBuilder::Finish() {
  // front() needs at least one vertex, so an empty mesh gets default bounds instead.
  if (mesh_.vertices.empty()) {
    mesh_.bounds = {};
    return;
  }
  Vec3 lo = mesh_.vertices.front().position, hi = lo;
  for (const MeshVertex& v : mesh_.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  mesh_.bounds = Aabb::FromMinMax(lo, hi);
}

}  // namespace tf
