// Built-in meshes: registered, unit-sized, closed, wound outward, flat-shaded.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "platform/core/log.h"
#include "platform/render/builtin_assets.h"
#include "platform/render/mesh.h"
#include "platform/render/render_assets.h"
#include "tests/fixtures/demo/game_look.h"

namespace tf {
namespace {

// One row of the shape table: the name to look up, the extent expected along x, y and z, and
// whether the surface encloses a volume.
struct MeshCase {
  const char* name;
  Vec3 size;
  bool solid;  // closed surface; the plane is the one open mesh
};

const MeshCase kMeshes[] = {
    {builtin::kBox, {1, 1, 1}, true},          {builtin::kRoundedBox, {1, 1, 1}, true},
    {builtin::kSphere, {1, 1, 0.951f}, true},       {builtin::kCylinder, {1, 1, 1}, true},
    {builtin::kCapsule, {0.5f, 1, 0.5f}, true}, {builtin::kHexPrism, {1, 1, 0.866f}, true},
    {builtin::kCone, {1, 1, 1}, true},         {builtin::kPlane, {1, 0, 1}, false},
};

// Vertex positions rounded to a grid, so faces that share a corner agree on it.
using Key = std::tuple<long, long, long>;
// Flat shading gives each face its own copy of a corner, so indices can't show which faces meet;
// positions can. Rounding to the nearest 0.0001 absorbs float noise: 0.49999 and 0.50001 both
// become 5000.
Key KeyOf(const Vec3& p) {
  return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

TEST(BuiltinMeshes, EveryShapeIsRegisteredUnitSizedClosedAndWoundOutward) {
  RenderAssets assets;
  assets.RegisterBuiltins();
  for (const MeshCase& c : kMeshes) {
    SCOPED_TRACE(c.name);
    const Mesh* m = assets.FindMesh(c.name);
    ASSERT_NE(m, nullptr);
    ASSERT_GT(m->TriangleCount(), 0u);
    ASSERT_EQ(m->indices.size() % 3, 0u);
    // The winding check below measures outward from the origin, so it holds only while each shape
    // is centred there.
    EXPECT_NEAR(glm::length(m->bounds.center), 0.0f, 1e-4f);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(m->bounds.Size()[a], c.size[a], 0.01f) << "axis " << a;

    // Counts how often the triangles run along each edge from one corner to the other. Two
    // neighbours with the same winding cross their shared edge in opposite directions, so A to B
    // and B to A are separate entries.
    std::map<std::pair<Key, Key>, int> directedEdges;
    for (std::size_t t = 0; t < m->indices.size(); t += 3) {
      const MeshVertex& a = m->vertices[m->indices[t]];
      const MeshVertex& b = m->vertices[m->indices[t + 1]];
      const MeshVertex& d = m->vertices[m->indices[t + 2]];
      // The cross product points to the side from which the corners run counter-clockwise, and its
      // length is twice the triangle's area. A near-zero length must stop the test here, because
      // normalizing it below would give no usable direction.
      const Vec3 n = glm::cross(b.position - a.position, d.position - a.position);
      ASSERT_GT(glm::length(n), 1e-7f) << "degenerate triangle " << t / 3;
      // Every built-in solid is convex, so outward means away from its centre.
      const Vec3 outward = c.solid ? (a.position + b.position + d.position) / 3.0f : Vec3(0, 1, 0);
      // On a unit box's top face the triangle centre has y = 0.5 and the normal points along +y,
      // so the product is positive; swapping two indices would make it negative.
      EXPECT_GT(glm::dot(n, outward), 0.0f) << "triangle " << t / 3 << " faces inward";
      for (const MeshVertex* v : {&a, &b, &d}) {
        // The product is 1 only if the stored normal has unit length and matches the face, so
        // smoothed normals fail as well as flipped ones.
        EXPECT_NEAR(glm::dot(v->normal, glm::normalize(n)), 1.0f, 1e-3f) << "normal is not the face's";
        EXPECT_GE(v->uv.x, -1e-5f);
        EXPECT_LE(v->uv.x, 1 + 1e-5f);
        EXPECT_GE(v->uv.y, -1e-5f);
        EXPECT_LE(v->uv.y, 1 + 1e-5f);
      }
      ++directedEdges[{KeyOf(a.position), KeyOf(b.position)}];
      ++directedEdges[{KeyOf(b.position), KeyOf(d.position)}];
      ++directedEdges[{KeyOf(d.position), KeyOf(a.position)}];
    }
    // The plane's rim edges have no neighbour to run them backwards, so the closure check would
    // reject it.
    if (!c.solid) continue;
    // Closed and consistently wound: each edge is used once in each direction.
    for (const auto& [edge, count] : directedEdges) {
      const auto back = directedEdges.find({edge.second, edge.first});
      ASSERT_EQ(count, 1) << "edge used twice in one direction";
      ASSERT_NE(back, directedEdges.end()) << "open edge";
      ASSERT_EQ(back->second, 1);
    }
  }
}

TEST(RenderAssetsRegistry, DuplicatesAndMissingNamesAreReportedWithUsableFallbacks) {
  RenderAssets assets;
  ASSERT_TRUE(demo::LoadGameLook(assets));
  // Taken after the game look is loaded, which must already have brought in the built-ins for the
  // counts to stay equal below.
  const std::size_t meshes = assets.MeshCount(), materials = assets.MaterialCount();
  assets.RegisterBuiltins();  // a second registration changes nothing
  EXPECT_EQ(assets.MeshCount(), meshes);
  EXPECT_EQ(assets.MaterialCount(), materials);

  LogCapture log;
  Material& first = *assets.FindMaterial("gold");
  Material other;
  other.color = {0, 0, 1, 1};
  // The first registration wins: the call returns the existing object at its old address, and its
  // colour stays, so references held elsewhere remain valid.
  EXPECT_EQ(&assets.AddMaterial("gold", other), &first);
  EXPECT_NE(first.color, other.color);
  EXPECT_TRUE(log.Contains("render: material \"gold\" registered twice"));

  // The second argument tells who asked, and ends up in the log message.
  EXPECT_EQ(&assets.MeshOrFallback("pyramid", "level 3 props"), assets.FindMesh(builtin::kBox));
  EXPECT_TRUE(log.Contains("no mesh named \"pyramid\", level 3 props"));
  EXPECT_EQ(&assets.MaterialOrFallback("chrome", "gun 9"), assets.FindMaterial(builtin::kWhite));
  EXPECT_TRUE(log.Contains("no material named \"chrome\", gun 9"));
}

TEST(RenderAssetsRegistry, ForEachListsEveryMeshAndMaterialByKind) {
  RenderAssets assets;
  ASSERT_TRUE(demo::LoadGameLook(assets));
  int meshes = 0, materials = 0, clips = 0;
  bool sawRoad = false;
  // The asset arrives as an untyped pointer, so the kind string alone tells which lookup must
  // return the same address.
  assets.ForEach([&](std::string_view kind, const std::string& name, const void* asset) {
    if (kind == Mesh::kAssetKind) {
      ++meshes;
      EXPECT_EQ(asset, assets.FindMesh(name));
    } else if (kind == FigureClip::kAssetKind) {
      ++clips;
      EXPECT_EQ(asset, assets.Clips().Named(name));
    } else {
      ASSERT_EQ(kind, Material::kAssetKind);
      ++materials;
      EXPECT_EQ(asset, assets.FindMaterial(name));
      sawRoad = sawRoad || name == "road";
    }
  });
  EXPECT_EQ(meshes, static_cast<int>(assets.MeshCount()));
  EXPECT_EQ(materials, static_cast<int>(assets.MaterialCount()));
  EXPECT_EQ(clips, assets.Clips().Count());
  // Equals the number of rows in kMeshes; a new built-in shape needs a change in both places.
  EXPECT_EQ(meshes, 8);
  EXPECT_TRUE(sawRoad);
}

}  // namespace
}  // namespace tf
