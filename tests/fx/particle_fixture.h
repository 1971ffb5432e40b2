// A world with the particle system and one effect object, stepped at a fixed frame time.
#pragma once
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/fx/particle_effect.h"
#include "platform/fx/particle_system.h"

namespace tf {

struct ParticleFixture : ::testing::Test {
  static constexpr float kDt = 0.1f;
  ParticleFixture() : system(InstallParticles(world)) {
    object = world.CreateObject("effect");
    effect = world.AddComponent<ParticleEffect>(*object);
    // Still air, no spread: only what a test sets changes.
    effect->startSpeed = {0, 0};
    effect->startSize = {0.2f, 0.2f};
  }
  void Step(int frames = 1, float dt = kDt) {
    for (int i = 0; i < frames; ++i) world.Frame(dt);
  }
  World world;
  ParticleSystem& system;
  SceneObject* object = nullptr;
  ParticleEffect* effect = nullptr;
};

}  // namespace tf
