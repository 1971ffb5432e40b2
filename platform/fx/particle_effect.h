// A particle effect: bursts and steady emission into a fixed pool, simulated by the particle system.
#pragma once
#include <array>
#include <vector>

#include "platform/core/pool_allocator.h"

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/fx/particle.h"

namespace tf {

class Random;
class ParticleSystem;

enum class EmitShape { Cone, Sphere };
enum class SimulationSpace { World, Local };

template <>
struct EnumNames<EmitShape> {
  static constexpr std::array<const char*, 2> names = {"cone", "sphere"};
};
template <>
struct EnumNames<SimulationSpace> {
  static constexpr std::array<const char*, 2> names = {"world", "local"};
};

class ParticleEffect : public Component {
  TF_COMPONENT(ParticleEffect, Component)
 public:
  // ---- emission: a burst at the start of every cycle, plus a steady rate while it runs
  int burstCount = 10;
  float rate = 0;        // particles per second
  float duration = 1;    // seconds of one emission cycle
  bool looping = false;  // start a new cycle (with its burst) when one ends
  int maxParticles = 100;
  bool playOnEnable = false;
  bool playSound = false;  // also play the AudioSource on this object

  // ---- each new particle
  Vec2 lifetime{0.5f, 1.0f};  // seconds, random in [x, y]
  Vec2 startSpeed{2, 4};      // units per second
  Vec2 startSize{0.1f, 0.2f};
  EmitShape shape = EmitShape::Cone;
  float coneAngle = 25;  // degrees from the object's forward (+z); 0 is a straight jet
  float radius = 0;      // particles start within this distance of the centre
  // Start tints picked at random per particle (confetti); empty: white.
  std::vector<Color, PoolStdAllocator<Color>> palette;

  // ---- over a particle's life
  float gravity = 0;  // multiples of 9.81 downwards
  float drag = 0;     // share of velocity lost per second
  Vec2 sizeOverLife{1, 1};  // size multiplier at birth and at death
  Color startColor;         // colour at birth and at death, multiplied by the tint
  Color endColor{1, 1, 1, 0};
  SimulationSpace space = SimulationSpace::World;

  // Starts a new emission cycle: the burst fires again even when the effect is already running.
  // Live particles are kept.
  void Play();
  // Ends emission; live particles live out their lifetime.
  void Stop();
  // Ends emission and removes every particle.
  void Clear();
  // Emitting: played and not stopped, and not past the end of a non-looping cycle.
  bool IsPlaying() const { return emitting_; }
  // Emitting or with particles still alive.
  bool IsAlive() const { return emitting_ || count_ > 0; }
  int ParticleCount() const { return count_; }
  const Particle* Particles() const { return pool_.data(); }
  // Size and colour of a particle at its current age.
  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;
  // A particle's position in the world.
  Vec3 WorldPosition(const Particle& p) const;

  // Advances emission and every particle by dt seconds; the particle system calls this.
  void Simulate(float dt, Random& random);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void MakeStorage() override { Reserve(); }
  void ReserveRoom(std::size_t count) override;

  static void Declare(TypeBuilder<ParticleEffect>& t);

 private:
  friend class ParticleSystem;
  void Reserve();
  void Emit(int n, Random& random);

  std::vector<Particle, PoolStdAllocator<Particle>> pool_;  // sized once to maxParticles; live particles are [0, count_)
  int count_ = 0;
  bool emitting_ = false;
  bool burstPending_ = false;
  float cycleTime_ = 0;
  float rateCarry_ = 0;  // fraction of a particle owed by the steady rate
  ParticleSystem* system_ = nullptr;
  int systemSlot_ = -1;
};

}  // namespace tf
