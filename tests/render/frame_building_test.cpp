// Frame building: which renderers are drawn, how instances are batched and ordered, bounds, stats.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/fx/particle_view.h"
#include "platform/ui/ui_draw_list.h"
#include "tests/render/render_test_scene.h"

namespace tf {
namespace {

using test::RenderScene;

// Fills small scenes through RenderScene, builds a frame and checks what would be drawn: batches,
// instances, blob shadows and counters. The tests add renderers, change them and then build, since
// a frame reflects the scene as it stands at the build. Instances lie in one array that batches
// address by first and count, so an object is recognised by its position, read here from the
// translation column of its model matrix. Bounds are checked directly on the renderers without a
// frame, and the last tests cover the camera's view and the front-face flag.
Vec3 InstancePosition(const RenderFrame& f, std::uint32_t i) { return Vec3(f.instances[i].model[3]); }

// Renderers that share both mesh and material must fall into one batch. The two index formulas
// together repeat every four renderers, so the 14 split into groups of 4, 4, 3 and 3.
TEST(FrameBatching, RenderersOfTwoMeshesAndTwoMaterialsMakeFourBatches) {
  RenderScene s;
  const char* meshes[] = {builtin::kBox, builtin::kHexPrism};
  const char* materials[] = {"hex_block", "squad_blue"};
  constexpr int kCount = 14;
  // Depth encodes the index: z is i / 2, which a float holds exactly, so the checks below can work
  // back from an instance to the renderer it came from.
  for (int i = 0; i < kCount; ++i)
    s.AddMesh("r" + std::to_string(i), meshes[i % 2], materials[(i / 2) % 2], {static_cast<float>(i % 7) - 3, 0, i * 0.5f});

  const RenderFrame& f = s.Build();
  ASSERT_EQ(f.batches.size(), 4u);
  EXPECT_EQ(f.opaqueBatches, 4u);
  EXPECT_EQ(f.instances.size(), static_cast<std::size_t>(kCount));
  EXPECT_EQ(f.stats.drawCalls, 5) << "four batches and the sky";
  // Starts at one because the frame's total holds one triangle more than the batches; the sky is
  // the one other draw counted here.
  long long triangles = 1;
  std::uint32_t next = 0;
  for (const DrawBatch& b : f.batches) {
    EXPECT_EQ(b.first, next) << "batches cover the instances in order, without gaps";
    next += b.count;
    triangles += static_cast<long long>(b.mesh->TriangleCount()) * b.count;
    // Every instance of the batch is a renderer of that mesh and material.
    for (std::uint32_t i = b.first; i < b.first + b.count; ++i) {
      // Doubling z gives back i. For z = 2.5 that is 5, so mesh 5 % 2 = 1 (the prism) and material
      // (5 / 2) % 2 = 0 (hex_block).
      const int z2 = static_cast<int>(std::lround(InstancePosition(f, i).z * 2));
      EXPECT_EQ(b.mesh, &s.MeshNamed(meshes[z2 % 2]));
      EXPECT_EQ(b.material, &s.Mat(materials[(z2 / 2) % 2]));
    }
  }
  EXPECT_EQ(f.stats.triangles, triangles);
  // Opaque batches are grouped by material, then mesh.
  for (std::size_t i = 1; i < f.batches.size(); ++i) {
    const auto prev = std::make_pair(f.batches[i - 1].material->Id(), f.batches[i - 1].mesh->Id());
    const auto cur = std::make_pair(f.batches[i].material->Id(), f.batches[i].mesh->Id());
    // Strictly less, not less or equal: two batches with the same material and mesh should have
    // been merged into one, and would fail here.
    EXPECT_LT(prev, cur);
  }
}

// Blending depends on what is already drawn behind, so order matters twice here: between the
// batches and among the instances inside one batch.
TEST(FrameBatching, TransparentBatchesComeLastAndDrawFarToNear) {
  RenderScene s;
  s.AddMesh("wall", builtin::kBox, builtin::kWhite, {0, 0, 5});
  Material glass = s.Mat("glass");
  // Starts from the glass settings, so it is transparent as well, but as a separate material it
  // keeps the bubble out of the panes' batch.
  Material& tinted = s.assets.AddMaterial("tinted_glass", glass);
  // The panes are added at depths 2, 30 and 12, so neither insertion order nor its reverse gives
  // the expected 30, 12, 2.
  s.AddMesh("pane near", builtin::kBox, "glass", {0, 0, 2});
  s.AddMesh("pane far", builtin::kBox, "glass", {0, 0, 30});
  s.AddMesh("pane mid", builtin::kBox, "glass", {0, 0, 12});
  s.AddMesh("bubble", builtin::kSphere, "tinted_glass", {0, 0, 40});
  (void)tinted;

  const RenderFrame& f = s.Build();
  ASSERT_EQ(f.batches.size(), 3u);
  // The wall at z = 5 is nearer than two of the panes and still goes first: the opaque group is
  // not mixed into the depth order.
  EXPECT_EQ(f.opaqueBatches, 1u);
  EXPECT_EQ(f.batches[0].material, &s.Mat(builtin::kWhite));
  EXPECT_EQ(f.batches[1].material->name, "tinted_glass") << "the batch holding the farthest instance draws first";
  const DrawBatch& panes = f.batches[2];
  ASSERT_EQ(panes.count, 3u);
  EXPECT_FLOAT_EQ(InstancePosition(f, panes.first).z, 30);
  EXPECT_FLOAT_EQ(InstancePosition(f, panes.first + 1).z, 12);
  EXPECT_FLOAT_EQ(InstancePosition(f, panes.first + 2).z, 2);
}

// Each case applies one change to the subject and states whether it should still be drawn.
TEST(FrameBatching, OnlyEnabledRenderersOnActiveObjectsInsideTheViewAreDrawn) {
  struct Case {
    const char* what;
    // Receives the scene too, because some changes need the world, to create a parent or to
    // destroy the owner.
    std::function<void(RenderScene&, MeshRenderer&)> change;
    bool drawn;
  };
  const Case cases[] = {
      {"plain", [](RenderScene&, MeshRenderer&) {}, true},
      {"disabled", [](RenderScene&, MeshRenderer& r) { r.SetEnabled(false); }, false},
      {"re-enabled", [](RenderScene&, MeshRenderer& r) { r.SetEnabled(false); r.SetEnabled(true); }, true},
      {"object inactive", [](RenderScene&, MeshRenderer& r) { r.Owner().SetActive(false); }, false},
      {"parent inactive",
       [](RenderScene& s, MeshRenderer& r) {
         // The subject's own active flag is untouched here; the inactive parent alone must be
         // enough to hide it.
         SceneObject* p = s.world.CreateObject("parent");
         r.GetTransform().SetParent(&p->transform);
         p->SetActive(false);
       },
       false},
      {"destroyed", [](RenderScene& s, MeshRenderer& r) { s.world.DestroyNow(&r.Owner()); }, false},
      {"behind the eye", [](RenderScene&, MeshRenderer& r) { r.GetTransform().SetPosition({0, 4, -20}); }, false},
      {"beyond the far plane", [](RenderScene&, MeshRenderer& r) { r.GetTransform().SetPosition({0, 0, 600}); }, false},
      {"off to the side", [](RenderScene&, MeshRenderer& r) { r.GetTransform().SetPosition({40, 0, 5}); }, false},
      {"big enough to reach in", [](RenderScene&, MeshRenderer& r) {
         // The centre is where the previous case was culled, but a unit box scaled by 90 spans x
         // from -5 to 85. Culling must test the extent, not the centre.
         r.GetTransform().SetPosition({40, 0, 5});
         r.GetTransform().SetLocalScale({90, 1, 1});
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderScene s;
    // Stays visible in every case, so the expected count is one rather than zero when the subject
    // is gone, and an empty frame cannot pass as correct culling.
    MeshRenderer& keep = s.AddMesh("keep", builtin::kSphere, "gold", {-1, 0, 3});
    MeshRenderer& r = s.AddMesh("subject", builtin::kBox, "hex_block", {1, 0, 3});
    c.change(s, r);
    const RenderFrame& f = s.Build();
    EXPECT_EQ(f.stats.instances, c.drawn ? 2 : 1);
    EXPECT_EQ(f.stats.visibleRenderers, c.drawn ? 2 : 1);
    ASSERT_FALSE(f.batches.empty());
    // Looks the survivor up by material, which shows that the remaining instance is the kept one.
    // The subject is not used after the change, as the destroyed case leaves its reference
    // dangling.
    EXPECT_TRUE(std::any_of(f.batches.begin(), f.batches.end(), [&](const DrawBatch& b) { return b.material == keep.DrawnMaterial(); }));
  }
}

// Renderers join and leave the system's list as their state changes, in mixed order, so removal
// from the middle and rejoining are both exercised.
TEST(FrameBatching, TheRendererListFollowsEnablesDisablesAndDestruction) {
  RenderScene s;
  std::vector<MeshRenderer*> r;
  for (int i = 0; i < 6; ++i) r.push_back(&s.AddMesh("r" + std::to_string(i), builtin::kBox, builtin::kWhite, {i - 3.0f, 0, 4}));
  r[1]->SetEnabled(false);
  r[3]->SetEnabled(false);
  r[1]->SetEnabled(true);
  s.world.DestroyNow(&r[4]->Owner());
  r[0]->Owner().SetActive(false);
  // Renderer 3 is disabled, 4 destroyed and 0 inactive, which leaves three. The count is taken
  // before a build, so the list itself must already be up to date.
  EXPECT_EQ(s.render.RendererCount(), 3u);
  const RenderFrame& f = s.Build();
  std::vector<float> xs;
  for (std::uint32_t i = 0; i < f.instances.size(); ++i) xs.push_back(InstancePosition(f, i).x);
  // Sorted because leaving and rejoining may reorder the list; which renderers remain matters
  // here, not their order. Renderer i sits at x = i - 3.
  std::sort(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<float>{-2, -1, 2}));  // renderers 1, 2 and 5
}

// The world exists and the renderer is enabled before there is a render system to register with,
// so installation has to collect what is already there.
TEST(FrameBatching, InstallingLatePicksUpRenderersAlreadyEnabled) {
  RenderAssets assets;
  assets.RegisterBuiltins();
  World w;
  SceneObject* o = w.CreateObject("crate");
  o->transform.SetPosition({0, 0, 4});
  auto* r = w.AddComponent<MeshRenderer>(*o);
  r->mesh.asset = assets.FindMesh(builtin::kBox);
  r->material.asset = assets.FindMaterial(builtin::kWhite);
  RenderSystem& rs = RenderSystem::Install(w, assets);
  EXPECT_EQ(rs.RendererCount(), 1u);
  EXPECT_EQ(rs.BuildFrame(RenderView::LookAt({0, 4, -10}, {0, 0, 5}, 60, 540, 960)).stats.instances, 1);
}

TEST(FrameBatching, ShadowsOverlayAndParticlesAreCountedAsTheirOwnDraws) {
  RenderScene s;
  MeshRenderer& chest = s.AddMesh("chest", builtin::kRoundedBox, "chest_wood", {2, 0.5f, 6});
  // The road does not set this flag, so exactly one shadow is expected from the two renderers.
  chest.blobShadow = true;
  chest.GetTransform().SetLocalScale({1.2f, 1, 0.8f});
  s.AddMesh("road", builtin::kPlane, "road");
  // The frame refers to these lists by address, as the last two checks confirm, so they must stay
  // alive while the frame is in use.
  UiDrawList ui;
  ui.quads.resize(7);
  ParticleDrawList particles;
  particles.quads.resize(5);
  s.render.SetUiDrawList(&ui);
  s.render.SetParticleDrawList(&particles);

  const RenderFrame& f = s.Build();
  ASSERT_EQ(f.shadows.size(), 1u);
  EXPECT_FLOAT_EQ(f.shadows[0].center.y, 0.0f) << "under the chest's lowest point";
  EXPECT_FLOAT_EQ(f.shadows[0].center.x, 2.0f);
  // The radius comes from the wider horizontal side: 1.2 / 2 = 0.6, then the frame's shadow scale.
  // The depth of 0.8 would give 0.4.
  EXPECT_NEAR(f.shadows[0].radius, 0.6f * f.settings.shadowScale, 1e-5f);
  EXPECT_EQ(f.stats.uiQuads, 7);
  EXPECT_EQ(f.stats.particles, 5);
  // Seven overlay quads cost one draw, and so do five particles: quads raise their own counters,
  // not the number of draws.
  EXPECT_EQ(f.stats.drawCalls, 2 + 1 + 1 + 1 + 1) << "two batches, sky, shadows, particles, overlay";
  EXPECT_EQ(f.ui, &ui);
  EXPECT_EQ(f.particles, &particles);
}

// Bounds are axis-aligned boxes in world space, so rotation may enlarge or swap their extents.
TEST(RendererBounds, MeshBoundsFollowTheWorldTransform) {
  struct Case {
    const char* what;
    Vec3 position, euler, scale;
    bool parented;  // under a parent at (10, 0, 0) scaled 2
    Vec3 min, max;
  };
  // The quarter turn swaps the x and z half extents of 1 and 2, so x runs from 1 - 2 = -1 to 3.
  // The eighth turn widens 0.5 to 0.5 * sqrt(2) = 0.7071. Under the parent the centre is 10 + 1 *
  // 2 = 12 and the half extent doubles to 1, giving 11 to 13.
  const Case cases[] = {
      {"unit box", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, false, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"moved and stretched", {1, 2, 3}, {0, 0, 0}, {2, 1, 4}, false, {0, 1.5f, 1}, {2, 2.5f, 5}},
      {"quarter turn about y", {1, 2, 3}, {0, 90, 0}, {2, 1, 4}, false, {-1, 1.5f, 2}, {3, 2.5f, 4}},
      {"eighth turn about y", {0, 0, 0}, {0, 45, 0}, {1, 1, 1}, false, {-0.7071f, -0.5f, -0.7071f}, {0.7071f, 0.5f, 0.7071f}},
      {"under a scaled parent", {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, true, {11, -1, -1}, {13, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderScene s;
    SceneObject* parent = nullptr;
    if (c.parented) {
      parent = s.world.CreateObject("parent");
      parent->transform.SetLocalPlacement({10, 0, 0}, Quat(1, 0, 0, 0), Vec3(2));
    }
    MeshRenderer& r = s.AddMesh("box", builtin::kBox, builtin::kWhite, Vec3(0), parent);
    // Set after parenting and in local terms, so the parent's offset and scale act on top of the
    // case's values.
    r.GetTransform().SetLocalPlacement(c.position, QuatFromEuler(c.euler), c.scale);
    const Aabb b = r.Bounds();
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(b.Min()[a], c.min[a], 1e-4f) << "axis " << a;
      EXPECT_NEAR(b.Max()[a], c.max[a], 1e-4f) << "axis " << a;
    }
  }
}

TEST(RendererBounds, ABoundsCentreOffThePivotIsWhereTheMeshIs) {
  // A prop whose mesh sits beside its pivot spins about the mesh's middle, not the pivot.
  RenderScene s;
  SceneObject* prop = s.world.CreateObject("gun block");
  prop->transform.SetPosition({5, 0, 0});
  MeshRenderer& gun = s.AddMesh("gun", builtin::kBox, "gun_dark", Vec3(0), prop);
  gun.GetTransform().SetLocalPosition({0, 1, 2});
  // The prop has no renderer of its own, so the search by base type must reach the child. Its
  // centre is then the sum of both offsets, (5, 1, 2).
  Renderer* first = prop->GetComponentInChildren<Renderer>();
  ASSERT_EQ(first, &gun);
  EXPECT_NEAR(glm::distance(first->Bounds().center, Vec3(5, 1, 2)), 0.0f, 1e-5f);
}

// BuildFrame without a view takes it from the world's main camera. Without a camera it yields an
// empty frame and a log line.
TEST(RenderCamera, TheMainCameraIsTheViewAndWithoutOneNothingIsDrawn) {
  RenderScene s;
  s.AddMesh("ahead", builtin::kBox, builtin::kWhite, {0, 0, 5});
  s.AddMesh("behind", builtin::kBox, builtin::kWhite, {0, 0, -30});
  {
    LogCapture log;
    EXPECT_EQ(s.render.BuildFrame().stats.instances, 0);
    s.render.BuildFrame();
    // Two builds give one line: the missing camera is not reported again for each frame.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("render: no enabled camera"));
  }
  SceneObject* co = s.world.CreateObject("main camera");
  co->transform.SetPosition({0, 3, -8});
  co->transform.LookAt({0, 0, 5});
  auto* cam = s.world.AddComponent<Camera>(*co);
  cam->isMain = true;
  const RenderFrame& f = s.render.BuildFrame();
  EXPECT_EQ(f.stats.instances, 1);
  EXPECT_EQ(f.stats.culledRenderers, 1);
  EXPECT_EQ(f.view.eye, Vec3(0, 3, -8));
  // The frame projects through the camera's own matrices, so aiming and drawing agree.
  const Vec3 screen = cam->WorldToScreen({0, 0, 5});
  const Vec4 clip = f.view.ViewProjection() * Vec4(0, 0, 5, 1);
  const Vec2 size = cam->ScreenSize();
  // Dividing by w gives -1 to 1, which is mapped to pixels: 0 becomes half the width. There is no
  // flip for y, so screen y rises in the same direction as clip y.
  EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f * size.x, screen.x, 0.01f);
  EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f * size.y, screen.y, 0.01f);
}

TEST(RenderView, FacesWoundOutwardAreFoundFrontFacingForEitherHandedness) {
  // A mirrored projection flips the winding on screen; the frame tells the backend which to cull.
  const RenderView v = RenderView::LookAt({0, 0, -5}, {0, 0, 0}, 60, 100, 100);
  RenderScene s;
  s.view = v;
  const bool normal = s.Build().frontFacesCounterClockwise;
  // Negating x after projection mirrors the image, so a triangle that ran counter-clockwise on
  // screen now runs clockwise. The test asks that the flag changes, not which value it starts
  // with.
  s.view.projection = glm::scale(Mat4(1.0f), Vec3(-1, 1, 1)) * v.projection;
  EXPECT_NE(s.Build().frontFacesCounterClockwise, normal);
}

}  // namespace
}  // namespace tf
