// Shared materials versus a renderer's private copy: who sees a write, and what it costs in draws.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/render/figure_renderer.h"
#include "tests/render/render_test_scene.h"

namespace tf {
namespace {

using test::RenderScene;

// Checks how a renderer's shared material and its private copy interact. GetMaterial makes the
// copy on first use and returns the same one afterwards; SharedMaterial gives access to the common
// one, and DrawnMaterial tells which of the two is in effect. Changing the shared material drops
// the copy. Batching looks at what differs: a copy with just another colour stays in the shared
// draw, as colour travels with each instance. The last tests cover missing assets, reuse of a
// removed renderer's copy, and cloning.
const Color kTint{0.2f, 0.9f, 0.3f, 1};

// Two renderers start from one material, so a write that leaks in either direction shows up on the
// other.
TEST(Materials, PrivateCopyChangesOneRendererAndSharedWritesReachTheRest) {
  RenderScene s;
  Material& red = s.Mat("enemy_red");
  // A copy of the value, as the material itself is overwritten further down.
  const Color original = red.color;
  MeshRenderer& a = s.AddMesh("a", builtin::kBox, "enemy_red");
  MeshRenderer& b = s.AddMesh("b", builtin::kBox, "enemy_red");

  Material& own = a.GetMaterial();
  own.color = kTint;
  EXPECT_EQ(&a.GetMaterial(), &own) << "the copy is made once";
  EXPECT_EQ(a.DrawnMaterial()->color, kTint);
  EXPECT_EQ(b.DrawnMaterial()->color, original);
  EXPECT_EQ(red.color, original) << "the shared material is left alone";

  // A write through the shared material reaches every renderer still drawing it.
  b.SharedMaterial()->color = Color{0, 0, 1, 1};
  EXPECT_EQ(red.color, (Color{0, 0, 1, 1}));
  EXPECT_EQ(b.DrawnMaterial()->color, (Color{0, 0, 1, 1}));
  EXPECT_EQ(a.DrawnMaterial()->color, kTint) << "the private copy does not follow later shared writes";
}

TEST(Materials, SwappingTheSharedMaterialDropsTheOldCopyAndTheNextCopyComesFromTheNewOne) {
  // An enemy is tinted while alive, then shows the death material and is tinted again.
  RenderScene s;
  Material& dead = s.Mat("enemy_dead");
  const Color deadColor = dead.color;
  MeshRenderer& enemy = s.AddMesh("enemy", builtin::kCapsule, "enemy_red");
  // Creates a copy of enemy_red before the swap, so that there is something to drop.
  enemy.GetMaterial().color = kTint;

  enemy.SetSharedMaterial(&dead);
  EXPECT_FALSE(enemy.HasOwnMaterial());
  EXPECT_EQ(enemy.DrawnMaterial(), &dead);
  Material& copy = enemy.GetMaterial();
  // The new copy starts from the death material, not from the tint given before the swap.
  EXPECT_EQ(copy.color, deadColor);
  copy.color = Color{1, 1, 1, 0.5f};
  EXPECT_EQ(dead.color, deadColor);

  // Content may also set the field directly; the stale copy is not drawn.
  enemy.material.asset = &s.Mat("enemy_red");
  // Assigning the field runs no SetSharedMaterial, yet the renderer still holds a copy taken from
  // the death material. DrawnMaterial must therefore notice by itself that the copy no longer
  // belongs to the current shared material.
  EXPECT_EQ(enemy.DrawnMaterial(), &s.Mat("enemy_red"));
}

// Tiling belongs to the material, not to the instance, so pieces that share one cannot differ in
// it. The second write, (1, 4), replaces (1, 10) for both, and they remain one batch.
TEST(Materials, SharedTilingWrittenByTwoRoadPiecesShowsTheLastOnBoth) {
  RenderScene s;
  MeshRenderer& near = s.AddMesh("road0", builtin::kPlane, "road");
  MeshRenderer& far = s.AddMesh("road1", builtin::kPlane, "road", {0, 0, 20});
  near.SharedMaterial()->textureScale = {1, 10};
  far.SharedMaterial()->textureScale = {1, 4};
  const RenderFrame& f = s.Build();
  ASSERT_EQ(f.batches.size(), 1u);
  EXPECT_EQ(f.batches[0].count, 2u);
  EXPECT_EQ(f.batches[0].material->textureScale, Vec2(1, 4));
  EXPECT_EQ(near.DrawnMaterial()->textureScale, Vec2(1, 4));
}

// Three renderers with one mesh give two batches: plain and tinted together, shifted alone.
TEST(Materials, ColourOnlyCopiesShareTheSharedDrawWhileOtherChangesGetTheirOwn) {
  RenderScene s;
  MeshRenderer& plain = s.AddMesh("plain", builtin::kCapsule, "enemy_red", {-1, 0, 0});
  MeshRenderer& tinted = s.AddMesh("tinted", builtin::kCapsule, "enemy_red", {0, 0, 0});
  MeshRenderer& shifted = s.AddMesh("shifted", builtin::kCapsule, "enemy_red", {1, 0, 0});
  tinted.GetMaterial().color = kTint;
  // Lighting is read from the batch's material rather than from the instance, so this change
  // cannot share a draw with the others.
  shifted.GetMaterial().lit = false;

  const RenderFrame& f = s.Build();
  ASSERT_EQ(f.batches.size(), 2u);
  // Which batch comes first depends on material ids, so the shared one is found by its material
  // rather than by index.
  const DrawBatch* shared = f.batches[0].material == plain.material.Get() ? &f.batches[0] : &f.batches[1];
  const DrawBatch* own = shared == &f.batches[0] ? &f.batches[1] : &f.batches[0];
  EXPECT_EQ(shared->count, 2u);
  EXPECT_EQ(own->count, 1u);
  EXPECT_EQ(own->material, shifted.DrawnMaterial());
  // The colour travels with each instance.
  bool sawTint = false, sawRed = false;
  for (std::uint32_t i = shared->first; i < shared->first + shared->count; ++i) {
    // Both colours must occur within the same batch; its material alone could supply just one of
    // them.
    sawTint = sawTint || f.instances[i].color == kTint;
    sawRed = sawRed || f.instances[i].color == plain.DrawnMaterial()->color;
  }
  EXPECT_TRUE(sawTint && sawRed);
}

// Broken renderers are skipped and named by their owner's name, so the log leads to the object.
TEST(Materials, MissingMeshOrMaterialIsReportedOnceAndNotDrawn) {
  RenderScene s;
  LogCapture log;
  MeshRenderer& noMesh = s.AddMesh("crate", builtin::kBox, builtin::kWhite);
  noMesh.mesh.asset = nullptr;
  MeshRenderer& noMaterial = s.AddMesh("barrel", builtin::kCylinder, builtin::kWhite);
  noMaterial.material.asset = nullptr;
  s.Build();
  // The second build would repeat both messages if they were tied to the frame rather than to the
  // renderer.
  const RenderFrame& f = s.Build();
  EXPECT_TRUE(f.batches.empty());
  EXPECT_TRUE(log.Contains("render: mesh renderer without a mesh, crate"));
  EXPECT_TRUE(log.Contains("render: mesh renderer without a material, barrel"));
  EXPECT_EQ(log.Lines().size(), 2u) << "reported once each, not every frame";

  // Asking a material-less renderer for its own copy gives a usable white one.
  Material& m = noMaterial.GetMaterial();
  // There is no shared material to copy from, so the copy starts with the default colour instead
  // of the call failing.
  EXPECT_EQ(m.color, Color{});
  EXPECT_TRUE(log.Contains("a private material was asked of a renderer without a material, barrel"));
}

// Private copies are reused after their renderer is gone. A reused one must be reset fully, or the
// next owner would inherit the old look.
TEST(Materials, ACopyLeftByARemovedRendererStartsItsNextOwnerFromThatOwnersSharedMaterial) {
  RenderScene s;
  MeshRenderer& gone = s.AddMesh("gone", builtin::kBox, "enemy_red");
  Material& used = gone.GetMaterial();
  // Four fields are changed, so that each one left unreset would be seen in the comparisons below.
  used.color = kTint;
  used.pattern = MaterialPattern::Stripes;
  used.textureScale = {4, 4};
  used.lit = false;
  // Kept for its address alone, to recognise the same object when it is handed out again.
  const Material* left = &used;
  s.world.Destroy(&gone.Owner());
  // The frame carries out the destruction requested above, so the copy is free before the next
  // renderer asks for one.
  s.world.Frame(1.0f / 60);

  const Material& gold = s.Mat("gold");
  MeshRenderer& next = s.AddMesh("next", builtin::kBox, "gold");
  EXPECT_FALSE(next.HasOwnMaterial()) << "a new renderer draws its shared material until it asks for a copy";
  EXPECT_EQ(next.DrawnMaterial(), &gold);
  Material& own = next.GetMaterial();
  // Asserted, because with a fresh object the field checks that follow would pass without testing
  // the reset.
  ASSERT_EQ(&own, left) << "the removed renderer's copy is handed on";
  EXPECT_EQ(own.name, gold.name);
  EXPECT_EQ(own.color, gold.color);
  EXPECT_EQ(own.pattern, gold.pattern);
  EXPECT_EQ(own.textureScale, gold.textureScale);
  EXPECT_EQ(own.lit, gold.lit);
  EXPECT_EQ(next.BatchMaterial(), &gold) << "nothing but the colour may differ, so it still shares the draw";
  own.color = kTint;
  EXPECT_NE(gold.color, kTint) << "the handed-on copy is private again";
}

// Builds a template with a figure and a child wearing a hat, then checks that a clone repeats both
// renderers' settings without sharing private state.
TEST(Materials, ClonesCarryTheRendererFieldsAndTintOnlyThemselves) {
  RenderScene s;
  SceneObject* enemy = s.world.MakeTemplate("enemy");
  auto* body = s.world.AddComponent<FigureRenderer>(*enemy);
  body->kind = FigureKind::Enemy;
  body->hasGun = false;
  body->material.asset = &s.Mat("enemy_red");
  body->SetStillPose(s.assets.Clips().Named("victory"), 0.3f);
  // Created under the template, so it becomes part of it: it is cloned along with the body and is
  // not drawn itself.
  SceneObject* head = s.world.CreateObject("head", enemy);
  auto* hat = s.world.AddComponent<MeshRenderer>(*head);
  hat->mesh.asset = &s.MeshNamed(builtin::kCone);
  hat->material.asset = &s.Mat("gold");
  hat->blobShadow = true;

  SceneObject* clone = s.world.Clone(*enemy);
  auto* cb = clone->GetComponent<FigureRenderer>();
  auto* ch = clone->Child(0)->GetComponent<MeshRenderer>();
  ASSERT_NE(cb, nullptr);
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(cb->kind, FigureKind::Enemy);
  EXPECT_FALSE(cb->hasGun);
  // Makes sure that a pose was found; otherwise the equality below would hold for two empty
  // references.
  ASSERT_NE(body->stillPose.Get(), nullptr);
  EXPECT_EQ(cb->stillPose, body->stillPose);
  EXPECT_FLOAT_EQ(cb->stillTime, 0.3f);
  EXPECT_EQ(cb->SharedMaterial(), &s.Mat("enemy_red"));
  EXPECT_EQ(ch->mesh.Get(), &s.MeshNamed(builtin::kCone));
  EXPECT_TRUE(ch->blobShadow);
  cb->GetMaterial().color = kTint;
  // The tint went into the clone's private copy, so the template still draws the shared material,
  // which is unchanged as well.
  EXPECT_EQ(body->DrawnMaterial(), &s.Mat("enemy_red"));
  EXPECT_NE(s.Mat("enemy_red").color, kTint);
  // Four renderers exist by now, two on the template and two on the clone; the clone's figure and
  // hat are the ones counted.
  EXPECT_EQ(s.render.RendererCount(), 2u) << "templates are never drawn, clones are";
}

}  // namespace
}  // namespace tf
