// Renderer bookkeeping and the per-frame build.
#include "platform/render/render_system.h"

#include <cassert>
#include <memory>

#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_assets.h"
#include "platform/render/render_backend.h"
#include "platform/render/renderer.h"

namespace tf {

// Keeps a list of renderers and turns it into a frame for the backend. Install gives the system to
// the world, registers its modules and render phase, and collects renderers that are already
// active. Run then calls BuildFrame, which culls by bounds, lets visible renderers add their draws
// and closes the frame with the overlay and particle lists. The same frame_ is refilled on each
// build, so a returned reference shows the latest one.
RenderSystem& RenderSystem::Install(World& world, RenderAssets& assets) {
  RenderSystem& rs = world.Adopt(std::make_unique<RenderSystem>(world, assets));
  world.SetModule<RenderSystem>(&rs);
  world.SetModule<WorldSight>(&rs.sight_);
  world.AddSystem(Phase::Render, &rs, kRenderOrder);
  for (SceneObject* root : world.Roots())
    root->ForEachInTree(false, [&](const SceneObject& o) {
      // The type test comes first because it makes the static_cast below valid.
      for (Component* c : o.Components())
        if (c->Type().IsA(TypeOf<Renderer>()) && c->IsActiveAndEnabled() && c->Created())
          rs.Add(*static_cast<Renderer*>(c));
    });
  return rs;
}

RenderSystem& RenderSystem::Install(World& world) {
  RenderAssets* assets = world.GetModule<RenderAssets>();
  assert(assets && "the world's RenderAssets module is set before its render system is installed");
  return Install(world, *assets);
}

RenderSystem::RenderSystem(World& world, RenderAssets& assets) : world_(world), assets_(assets), builder_(assets) {}

void RenderSystem::SetViewport(int width, int height) {
  // A 0 × 0 window becomes 1 × 1, so a width-to-height ratio never divides by zero.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

void RenderSystem::Add(Renderer& r) {
  // listSlot_ is the renderer's index in renderers_, negative while it is not listed; a second Add
  // therefore does nothing.
  if (r.listSlot_ >= 0) return;
  r.listSlot_ = static_cast<std::int32_t>(renderers_.size());
  renderers_.push_back(&r);
}

void RenderSystem::Remove(Renderer& r) {
  if (r.listSlot_ < 0) return;
  const auto slot = static_cast<std::size_t>(r.listSlot_);
  // The last renderer fills the gap, so removal takes constant time but changes the order: taking
  // B from A, B, C, D leaves A, D, C. If `r` is itself the last, it is briefly given its own slot
  // again, so the reset to -1 has to come at the end.
  Renderer* last = renderers_.back();
  renderers_[slot] = last;
  last->listSlot_ = static_cast<std::int32_t>(slot);
  renderers_.pop_back();
  r.listSlot_ = -1;
}

const RenderFrame& RenderSystem::BuildFrame() {
  const Camera* camera = Camera::Main(world_);
  if (!camera) {
    // Logged once per stretch without a camera; the flag clears when one is found again.
    if (!reportedNoCamera_) LogError("render", "no enabled camera in the scene (drawing sky and overlay only)");
    reportedNoCamera_ = true;
    RenderView none;
    none.width = width_;
    none.height = height_;
    builder_.Begin(frame_, none, settings_);
    builder_.End(ui_, particles_);
    return frame_;
  }
  reportedNoCamera_ = false;
  return BuildFrame(RenderView::FromCamera(*camera, width_, height_));
}

const RenderFrame& RenderSystem::BuildFrame(const RenderView& view) {
  builder_.Begin(frame_, view, settings_);
  // Add and Remove change this vector, so CollectDraws must not lead to either while the loop
  // runs.
  for (Renderer* r : renderers_) {
    const bool visible = builder_.Visible(r->Bounds());
    builder_.CountRenderer(visible);
    if (!visible) continue;
    r->CollectDraws(builder_);
    if (r->blobShadow) {
      Vec3 c;
      float radius;
      r->ShadowPlacement(c, radius);
      builder_.AddShadow(c, radius);
    }
  }
  builder_.End(ui_, particles_);
  return frame_;
}

void RenderSystem::OnSceneUnload(World&) {
  // The next scene brings its own atmosphere, or draws with the default one.
  settings_ = RenderSettings{};
  frame_.instances.clear();
  frame_.batches.clear();
  frame_.shadows.clear();
  // Counts entries of `batches`, so it has to be reset along with them.
  frame_.opaqueBatches = 0;
  frame_.stats = {};
}

void RenderSystem::Run(World&, Phase) {
  if (!backend_) return;
  backend_->Submit(BuildFrame());
}

}  // namespace tf
