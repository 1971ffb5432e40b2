// Particle effect: emission, the particle pool and per-particle motion.
#include "platform/fx/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/random.h"
#include "platform/core/trace_sink.h"
#include "platform/core/world.h"
#include "platform/fx/particle_system.h"

namespace tf {
namespace {

// Fills a fixed pool with particles and moves them until their lifetimes end. Play arms an
// emission cycle, and each Simulate call first ages and moves the particles already alive, then
// emits the ones due for that step. Live particles sit packed at the front of the pool, with
// count_ marking the end, so emission appends there and expiry shrinks it. Being enabled puts the
// effect on the particle system's list, and being disabled empties it and takes it off again.
constexpr float kPi = 3.14159265358979f;
constexpr float kGravity = 9.81f;

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Uniform over the sphere, or over the cap within `angle` degrees of +z.
Vec3 RandomDirection(EmitShape shape, float angleDegrees, Random& random) {
  const float u = random.Value();
  const float v = random.Value();
  float cosTheta;
  if (shape == EmitShape::Sphere) {
    // Equal steps of the cosine cover equal areas of a sphere; picking the angle evenly instead
    // would crowd directions around the poles.
    cosTheta = 1 - 2 * u;
  } else {
    const float angle = std::clamp(angleDegrees, 0.0f, 180.0f) * kPi / 180;
    // The same even spread over a cap: at 25 degrees the cosine runs from 1 down to about 0.906.
    // At 0 degrees it stays 1, so the direction is exactly +z.
    cosTheta = Lerp(1, std::cos(angle), u);
  }
  // Rounding can push the difference slightly below zero, and the square root would then give NaN.
  const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
  const float phi = 2 * kPi * v;
  return {sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
}

}  // namespace

void ParticleEffect::Reserve() {
  // A negative maxParticles counts as an empty pool, in which Emit finds no room.
  const auto cap = static_cast<std::size_t>(std::max(0, maxParticles));
  if (pool_.size() == cap) return;
  pool_.assign(cap, Particle{});
  count_ = std::min(count_, static_cast<int>(cap));
}

void ParticleEffect::Play() {
  if (!IsActiveAndEnabled()) return;
  if (TraceSink* trace = GetWorld().GetServices().trace) trace->Effect(Owner(), Owner().transform.Position());
  Reserve();
  emitting_ = true;
  // The burst waits for the next Simulate with a positive dt, which brings the random source that
  // Emit needs.
  burstPending_ = true;
  cycleTime_ = 0;
  rateCarry_ = 0;
  if (playSound)
    if (AudioSource* source = GetComponent<AudioSource>()) source->Play();
}

// Play followed by Stop before the next Simulate emits nothing, not even the burst.
void ParticleEffect::Stop() {
  emitting_ = false;
  burstPending_ = false;
}

void ParticleEffect::Clear() {
  Stop();
  // The pool keeps its storage and old contents; Emit overwrites every field of an entry before it
  // counts as live again.
  count_ = 0;
}

// Emit keeps lifetime above zero, so the division is sound. For example, a birth size of 0.2 with
// sizeOverLife {1, 0} gives 0.15 a quarter of the way through life.
float ParticleEffect::SizeOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return p.size * Lerp(sizeOverLife.x, sizeOverLife.y, t);
}

Color ParticleEffect::ColorOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  return {p.tint.r * Lerp(startColor.r, endColor.r, t), p.tint.g * Lerp(startColor.g, endColor.g, t),
          p.tint.b * Lerp(startColor.b, endColor.b, t), p.tint.a * Lerp(startColor.a, endColor.a, t)};
}

// Local particles follow the object as it moves, while world particles stay where they were
// emitted.
Vec3 ParticleEffect::WorldPosition(const Particle& p) const {
  return space == SimulationSpace::Local ? GetTransform().TransformPoint(p.position) : p.position;
}

void ParticleEffect::Emit(int n, Random& random) {
  // Particles that do not fit are dropped, not owed: with 95 of 100 alive, a burst of 10 adds 5.
  n = std::min(n, static_cast<int>(pool_.size()) - count_);
  if (n <= 0) return;
  const bool local = space == SimulationSpace::Local;
  const Transform& t = GetTransform();
  // Local particles get the object's transform when they are read, so applying it here as well
  // would move and turn them twice.
  const Vec3 origin = local ? Vec3(0) : t.Position();
  const Quat rotation = local ? Quat(1, 0, 0, 0) : t.Rotation();
  const int colours = static_cast<int>(palette.size());
  for (int i = 0; i < n; ++i) {
    Particle& p = pool_[static_cast<std::size_t>(count_++)];
    const Vec3 dir = rotation * RandomDirection(shape, coneAngle, random);
    // Offset and velocity share one direction, so each particle heads straight away from the
    // centre.
    p.position = origin + dir * (radius * random.Value());
    p.velocity = dir * random.Range(startSpeed.x, startSpeed.y);
    p.age = 0;
    p.lifetime = std::max(1e-3f, random.Range(lifetime.x, lifetime.y));
    p.size = random.Range(startSize.x, startSize.y);
    p.tint = colours ? palette[static_cast<std::size_t>(random.Range(0, colours))] : Color{};
  }
}

void ParticleEffect::Simulate(float dt, Random& random) {
  if (dt <= 0) return;
  // Gravity pulls down in the world whatever the effect's space.
  Vec3 pull(0, -kGravity * gravity * dt, 0);
  if (space == SimulationSpace::Local && gravity != 0) pull = glm::inverse(GetTransform().Rotation()) * pull;
  // Exponential decay does not depend on the frame rate: drag 2 over 0.5 s keeps about 0.37 of the
  // velocity, the same as two steps of 0.25 s.
  const float keep = drag > 0 ? std::exp(-drag * dt) : 1.0f;
  for (int i = 0; i < count_;) {
    Particle& p = pool_[static_cast<std::size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = pool_[static_cast<std::size_t>(--count_)];  // order does not matter; keeps the pool dense
      // The index stays put because the particle just moved into this entry has not been stepped
      // yet.
      continue;
    }
    p.velocity = (p.velocity + pull) * keep;
    p.position += p.velocity * dt;
    ++i;
  }

  // Checked after the motion loop, so particles still alive finish their lives once emission has
  // ended.
  if (!emitting_) return;
  if (burstPending_) {
    burstPending_ = false;
    Emit(burstCount, random);
  }
  // A zero duration would make every step zero long, and a looping effect would never leave the
  // loop below.
  const float cycle = std::max(duration, 1e-3f);
  float left = dt;
  while (emitting_ && left > 0) {
    // Steps are cut at the cycle's end, so a long frame still fires each burst: with duration 1,
    // cycleTime_ 0.9 and dt 0.3, the steps are 0.1 and, after the burst if looping, 0.2.
    const float step = std::min(left, cycle - cycleTime_);
    rateCarry_ += rate * step;
    // Whole particles leave now and the fraction carries over: rate 10 with steps of 0.25 s gives
    // 2.5, so 2 are emitted, then 0.5 + 2.5 emits 3.
    const int n = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(n);
    Emit(n, random);
    cycleTime_ += step;
    left -= step;
    if (cycleTime_ >= cycle) {
      if (looping) {
        cycleTime_ = 0;
        Emit(burstCount, random);
      } else {
        emitting_ = false;
      }
    }
  }
}

void ParticleEffect::OnCreate() { Reserve(); }

// Makes room in the system's list of effects, not in this effect's particle pool.
void ParticleEffect::ReserveRoom(std::size_t count) {
  if (auto* system = GetWorld().GetModule<ParticleSystem>()) system->Reserve(count);
}

void ParticleEffect::OnEnable() {
  // Kept so that leaving goes to the same system; in a world without one the effect is never
  // registered.
  system_ = GetWorld().GetModule<ParticleSystem>();
  if (system_) system_->Register(*this);
  if (playOnEnable) Play();
}

void ParticleEffect::OnDisable() {
  Clear();
  if (system_) system_->Unregister(*this);
  system_ = nullptr;
}

// Does nothing after OnDisable, which has already cleared system_.
void ParticleEffect::OnDestroy() {
  if (system_) system_->Unregister(*this);
  system_ = nullptr;
}

void ParticleEffect::Declare(TypeBuilder<ParticleEffect>& t) {
  t.Field("burstCount", &ParticleEffect::burstCount);
  t.Field("rate", &ParticleEffect::rate);
  t.Field("duration", &ParticleEffect::duration);
  t.Field("looping", &ParticleEffect::looping);
  t.Field("maxParticles", &ParticleEffect::maxParticles);
  t.Field("playOnEnable", &ParticleEffect::playOnEnable);
  t.Field("playSound", &ParticleEffect::playSound);
  t.Field("lifetime", &ParticleEffect::lifetime);
  t.Field("startSpeed", &ParticleEffect::startSpeed);
  t.Field("startSize", &ParticleEffect::startSize);
  t.Field("shape", &ParticleEffect::shape);
  t.Field("coneAngle", &ParticleEffect::coneAngle);
  t.Field("radius", &ParticleEffect::radius);
  t.Field("palette", &ParticleEffect::palette);
  t.Field("gravity", &ParticleEffect::gravity);
  t.Field("drag", &ParticleEffect::drag);
  t.Field("sizeOverLife", &ParticleEffect::sizeOverLife);
  t.Field("startColor", &ParticleEffect::startColor);
  t.Field("endColor", &ParticleEffect::endColor);
  t.Field("space", &ParticleEffect::space);
  t.Method("Play", &ParticleEffect::Play);
  t.Method("Stop", &ParticleEffect::Stop);
}

}  // namespace tf
