// The particle system: effect registry, simulation step and draw list.
#include "platform/fx/particle_system.h"

#include <memory>

#include "platform/fx/particle_effect.h"

namespace tf {

// Steps the registered effects in the motion phase and flattens their live particles into one
// world-space draw list in the render phase. Each effect stores its own index in the list, so
// joining and leaving take constant time, at the price of the list's order. InstallParticles hooks
// one system into both phases and publishes it as the module that effects look up when enabled.
ParticleSystem::ParticleSystem() {
  // Room for a busy scene up front, so steady frames do not grow these.
  effects_.reserve(256);
  drawList_.quads.reserve(4096);
}

void ParticleSystem::Register(ParticleEffect& effect) {
  if (effect.systemSlot_ >= 0) return;
  effect.systemSlot_ = static_cast<int>(effects_.size());
  effects_.push_back(&effect);
}

void ParticleSystem::Unregister(ParticleEffect& effect) {
  const int slot = effect.systemSlot_;
  // Unregistering twice, or an effect that was never listed, ends here.
  if (slot < 0 || slot >= static_cast<int>(effects_.size()) || effects_[static_cast<std::size_t>(slot)] != &effect) return;
  ParticleEffect* last = effects_.back();
  effects_[static_cast<std::size_t>(slot)] = last;
  // When the effect is itself the last entry this writes its own slot, so the reset to -1 has to
  // come afterwards.
  last->systemSlot_ = slot;
  effects_.pop_back();
  effect.systemSlot_ = -1;
}

void ParticleSystem::Run(World& world, Phase phase) {
  if (phase == Phase::Motion) {
    const float dt = world.GetTime().deltaTime;
    // Seeds on the first motion step and again whenever the world's seed changes.
    if (const std::uint64_t seed = world.GetRandom().SeededWith(); !seeded_ || seed != seededWith_) {
      random_.Seed(seed ^ 0x9a7c1e5f3b2d4c61ull);
      seededWith_ = seed;
      seeded_ = true;
    }
    for (ParticleEffect* e : effects_)
      if (e->IsAlive()) e->Simulate(dt, random_);
    return;
  }
  if (phase != Phase::Render || !drawing_) return;
  drawList_.Clear();
  for (const ParticleEffect* e : effects_) {
    if (e->count_ == 0) continue;
    const bool local = e->space == SimulationSpace::Local;
    // Built once per effect, since all its particles share the matrix.
    const Mat4 toWorld = local ? e->GetTransform().LocalToWorld() : Mat4(1.0f);
    for (int i = 0; i < e->count_; ++i) {
      const Particle& p = e->pool_[static_cast<std::size_t>(i)];
      const Vec3 at = local ? Vec3(toWorld * Vec4(p.position, 1)) : p.position;
      drawList_.quads.push_back({at, e->SizeOf(p), e->ColorOf(p)});
    }
  }
}

ParticleSystem& InstallParticles(World& world) {
  ParticleSystem& system = world.Adopt(std::make_unique<ParticleSystem>());
  world.AddSystem(Phase::Motion, &system, ParticleSystem::kMotionOrder);
  world.AddSystem(Phase::Render, &system);
  world.SetModule<ParticleSystem>(&system);
  return system;
}

}  // namespace tf
