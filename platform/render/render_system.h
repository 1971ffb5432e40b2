// The world's renderer: keeps the enabled renderers, builds each frame and hands it to a backend.
#pragma once
#include <vector>

#include "platform/core/world.h"
#include "platform/render/frame_builder.h"
#include "platform/render/render_frame.h"
#include "platform/render/render_settings.h"
#include "platform/render/scene_sight.h"

namespace tf {

class Renderer;
class RenderAssets;
class RenderBackend;
struct UiDrawList;
struct ParticleDrawList;

class RenderSystem : public WorldSystem {
 public:
  // Render phase order: after the systems that fill the overlay and particle lists.
  static constexpr int kRenderOrder = 1000;

  // Creates the system, hands it to the world, registers it as the world's render module (and its
  // sight as the world's WorldSight) and picks up renderers that are already enabled.
  static RenderSystem& Install(World& world, RenderAssets& assets);
  static RenderSystem& Install(World& world);  // with the world's asset registry (its RenderAssets module)

  RenderSystem(World& world, RenderAssets& assets);
  RenderAssets& Assets() { return assets_; }

  // Where frames go. Without a backend (headless) the render phase builds nothing.
  void SetBackend(RenderBackend* backend) { backend_ = backend; }
  // The framebuffer size the next frames are built for.
  void SetViewport(int width, int height);
  // Lists drawn over the scene: particles in the world, then the overlay quads.
  void SetUiDrawList(const UiDrawList* list) { ui_ = list; }
  void SetParticleDrawList(const ParticleDrawList* list) { particles_ = list; }
  // The atmosphere frames are drawn with: the scene's Atmosphere sets it, a scene load resets it.
  RenderSettings& Settings() { return settings_; }
  SceneSight& Sight() { return sight_; }
  const RenderSettings& Settings() const { return settings_; }

  // Builds the frame seen by the main camera (nothing but sky and overlay without one).
  const RenderFrame& BuildFrame();
  // Builds the frame seen from `view`.
  const RenderFrame& BuildFrame(const RenderView& view);
  const RenderFrame& LastFrame() const { return frame_; }
  const FrameStats& Stats() const { return frame_.stats; }
  std::size_t RendererCount() const { return renderers_.size(); }

  void Run(World& world, Phase phase) override;
  // The last frame points at materials of the old scene: forget it.
  void OnSceneUnload(World& world) override;

  // Renderers join while enabled (their enable and disable steps call these).
  void Add(Renderer& r);
  void Remove(Renderer& r);

 private:
  World& world_;
  RenderAssets& assets_;
  FrameBuilder builder_;
  RenderFrame frame_;
  RenderSettings settings_;
  std::vector<Renderer*> renderers_;
  SceneSight sight_{settings_, renderers_};  // what world texts can see, from the same settings
  RenderBackend* backend_ = nullptr;
  const UiDrawList* ui_ = nullptr;
  const ParticleDrawList* particles_ = nullptr;
  int width_ = 540, height_ = 960;
  bool reportedNoCamera_ = false;
};

}  // namespace tf
