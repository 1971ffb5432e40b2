// Simulates every enabled particle effect of a world and hands the particles to the renderer.
#pragma once
#include <vector>

#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/fx/particle_view.h"

namespace tf {

class ParticleEffect;

class ParticleSystem : public WorldSystem {
 public:
  // After tweens and animators have moved things, before the camera is placed.
  static constexpr int kMotionOrder = 100;

  ParticleSystem();
  void Run(World& world, Phase phase) override;
  void OnSceneUnload(World&) override { drawList_.Clear(); }

  // The particles of the last render phase, in world space.
  const ParticleDrawList& DrawList() const { return drawList_; }
  int EffectCount() const { return static_cast<int>(effects_.size()); }
  // Whether the render phase lists the particles (on by default); a run that shows nothing
  // (headless) turns it off. Effects simulate either way.
  void SetDrawing(bool drawing) {
    drawing_ = drawing;
    if (!drawing) drawList_.Clear();
  }

  // Effects join while enabled.
  void Register(ParticleEffect& effect);
  void Reserve(std::size_t more) { effects_.reserve(effects_.size() + more); }
  void Unregister(ParticleEffect& effect);

 private:
  std::vector<ParticleEffect*> effects_;
  ParticleDrawList drawList_;
  bool drawing_ = true;
  // Effects draw from their own numbers: a burst added, removed or made denser changes how it
  // looks, never how the play goes (the game's own draws stay where they were).
  // Seeded from the world's seed, so a run's effects still look the same each time it is repeated.
  Random random_;
  std::uint64_t seededWith_ = 0;
  bool seeded_ = false;
};

// Creates the world's particle system, owned by the world and found with GetModule<ParticleSystem>().
ParticleSystem& InstallParticles(World& world);

}  // namespace tf
