// Particle effects over time: emission, lifetime, stop, the pool cap, interpolation, spaces.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_device.h"
#include "tests/fx/particle_fixture.h"

namespace tf {
namespace {

// The expected numbers in these tests rest on Step() running one frame of 0.1 s by default, and on
// a burst particle being born at age 0 in the first frame after Play(). After Step(n) it is
// therefore (n - 1) × 0.1 s old.
TEST_F(ParticleFixture, BurstDecaysToZeroByTheLongestLifetime) {
  effect->burstCount = 40;
  effect->lifetime = {0.5f, 1.0f};
  effect->Play();
  EXPECT_TRUE(effect->IsPlaying());
  Step();
  EXPECT_EQ(effect->ParticleCount(), 40);
  EXPECT_EQ(system.DrawList().quads.size(), 40u);
  int previous = 40;
  // The frame number is also the age in tenths of a second. At frame 4 the burst is 0.4 s old,
  // under the 0.5 s minimum, so all 40 remain. At 0.7 s the lifetimes drawn between 0.5 and 1.0 s
  // must have split it: some gone, some left.
  for (int frame = 1; frame <= 10; ++frame) {
    Step();
    const int now = effect->ParticleCount();
    EXPECT_LE(now, previous);
    if (frame == 4) {
      EXPECT_EQ(now, 40) << "none is younger than the shortest lifetime";
    }
    if (frame == 7) {
      EXPECT_GT(now, 0);
      EXPECT_LT(now, 40);
    }
    previous = now;
  }
  // One frame past the longest lifetime, at 1.1 s, so rounding in ten summed steps of 0.1 cannot
  // leave a particle just short of its end.
  Step();
  EXPECT_EQ(effect->ParticleCount(), 0);
  EXPECT_TRUE(system.DrawList().quads.empty());
  EXPECT_FALSE(effect->IsPlaying());  // a one-second cycle, not looping
  EXPECT_FALSE(effect->IsAlive());
}

TEST_F(ParticleFixture, RateEmitsItsCountOverTime) {
  // rate, frame time, seconds: the count is rate × seconds, with fractions carried between frames
  for (auto [rate, dt, seconds] : {std::tuple{30.0f, 0.02f, 2.0f}, std::tuple{7.0f, 1.0f / 60, 3.0f},
                                   std::tuple{100.0f, 0.3f, 1.2f}}) {
    SCOPED_TRACE(rate);
    // The same effect serves all three cases, so particles of the previous case must go first or
    // they would add to the count.
    effect->Clear();
    effect->burstCount = 0;
    effect->rate = rate;
    // Cycle, lifetime and pool are all far larger than a case needs, so nothing but the rate
    // decides the count: the largest case is 100 × 1.2 = 120 particles.
    effect->duration = 100;
    effect->lifetime = {100, 100};
    effect->maxParticles = 1000;
    effect->Play();
    const int frames = static_cast<int>(std::lround(seconds / dt));
    Step(frames, dt);
    // The cases cover less than one particle a frame (30 × 0.02 = 0.6), far less (7 / 60) and many
    // at once (100 × 0.3 = 30). The tolerance of one allows for a fraction still being carried
    // when the run ends.
    EXPECT_NEAR(effect->ParticleCount(), rate * seconds, 1.0);
  }
}

TEST_F(ParticleFixture, EmissionEndsWithTheCycleUnlessLooping) {
  effect->burstCount = 5;
  effect->rate = 10;
  effect->duration = 0.5f;
  effect->lifetime = {10, 10};
  // Frame time and cycle exact in binary, so the cycle ends on a frame boundary.
  effect->Play();
  // Eight frames make one second, twice the cycle. Only the first half emits: a burst of 5 and 10
  // × 0.5 = 5 from the rate.
  Step(8, 0.125f);
  EXPECT_FALSE(effect->IsPlaying());
  EXPECT_EQ(effect->ParticleCount(), 5 + 5);

  effect->Clear();
  effect->looping = true;
  effect->Play();
  Step(8, 0.125f);  // bursts at 0, 0.5 and 1.0 s; the rate runs the whole second
  EXPECT_TRUE(effect->IsPlaying());
  EXPECT_EQ(effect->ParticleCount(), 3 * 5 + 10);
}

TEST_F(ParticleFixture, StopEndsEmissionAndLiveParticlesFinish) {
  effect->burstCount = 0;
  effect->rate = 20;
  effect->looping = true;
  effect->lifetime = {1, 1};
  effect->Play();
  Step(5);
  EXPECT_EQ(effect->ParticleCount(), 10);
  effect->Stop();
  EXPECT_FALSE(effect->IsPlaying());
  EXPECT_TRUE(effect->IsAlive());
  // The oldest particles, born in the first frame, are now 0.6 s old, well under their one-second
  // life.
  Step(2);
  EXPECT_EQ(effect->ParticleCount(), 10);  // none new, none old enough to die
  // The youngest were born in the fifth frame, so after 2 + 9 more frames they are 1.1 s old and
  // have gone too.
  Step(9);
  EXPECT_EQ(effect->ParticleCount(), 0);
}

TEST_F(ParticleFixture, PlayAgainBurstsAgainAndThePoolCapHolds) {
  effect->burstCount = 15;
  effect->rate = 50;
  effect->lifetime = {5, 5};
  effect->maxParticles = 50;
  effect->Play();
  Step();
  EXPECT_EQ(effect->ParticleCount(), 15 + 5);
  // Taken once the effect has run a frame, for comparison at the end: an equal address shows that
  // growing from 20 to 50 particles never moved the storage.
  const Particle* pool = effect->Particles();
  effect->Play();  // an obstacle hit twice replays its effect
  Step();
  EXPECT_EQ(effect->ParticleCount(), 2 * (15 + 5));
  // Five more frames at 50 a second would bring 25 particles, 65 in all, and none is old enough to
  // die. Only the cap can hold the count at 50.
  Step(5);
  EXPECT_EQ(effect->ParticleCount(), 50);
  effect->Play();
  Step();
  EXPECT_EQ(effect->ParticleCount(), 50);
  EXPECT_EQ(system.DrawList().quads.size(), 50u);
  EXPECT_EQ(effect->Particles(), pool);  // the same storage all along
}

TEST_F(ParticleFixture, SizeAndColourAreInterpolatedOverLife) {
  effect->burstCount = 3;
  effect->lifetime = {1, 1};
  effect->sizeOverLife = {1, 0};
  effect->startColor = {1, 0, 0, 1};
  effect->endColor = {0, 0, 1, 0};
  effect->Play();
  Step(6);  // born in the first frame, half a second old now
  ASSERT_EQ(system.DrawList().quads.size(), 3u);
  for (const ParticleQuad& q : system.DrawList().quads) {
    EXPECT_NEAR(q.size, 0.1f, 1e-4f);
    EXPECT_NEAR(q.color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(q.color.g, 0.0f, 1e-4f);
    EXPECT_NEAR(q.color.b, 0.5f, 1e-4f);
    EXPECT_NEAR(q.color.a, 0.5f, 1e-4f);
  }
}

TEST_F(ParticleFixture, PaletteTintsEachParticle) {
  const Color palette[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  effect->palette.assign(std::begin(palette), std::end(palette));
  effect->burstCount = 60;
  // White at both ends of life leaves the palette entry as the only source of colour, so the quads
  // can be compared with it exactly. Sixty particles make it practically impossible for a random
  // pick to miss one of three colours.
  effect->startColor = {1, 1, 1, 1};
  effect->endColor = {1, 1, 1, 1};
  effect->Play();
  Step();
  std::set<std::tuple<float, float, float>> seen;
  for (const ParticleQuad& q : system.DrawList().quads) seen.insert({q.color.r, q.color.g, q.color.b});
  EXPECT_EQ(seen, (std::set<std::tuple<float, float, float>>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
}

TEST_F(ParticleFixture, DirectionSpeedAndGravity) {
  object->transform.SetPosition({1, 2, 3});
  object->transform.SetLocalEuler({0, 90, 0});  // forward is now +x
  effect->coneAngle = 0;
  effect->startSpeed = {2, 2};
  effect->burstCount = 1;
  effect->lifetime = {10, 10};
  effect->Play();
  Step(6);  // half a second of flight
  const Vec3 p = system.DrawList().quads.at(0).position;
  EXPECT_NEAR(p.x, 1 + 2 * 0.5f, 1e-3f);
  EXPECT_NEAR(p.y, 2, 1e-3f);
  EXPECT_NEAR(p.z, 3, 1e-3f);

  effect->Clear();
  effect->startSpeed = {0, 0};
  effect->gravity = 1;
  effect->Play();
  // With speed updated before position, ten frames fall 9.81 × 0.01 × (1 + 2 + ... + 10) = 5.40,
  // against 4.905 for the exact curve. The gap of 0.49 explains the wide tolerance of 0.6.
  Step(11);  // a second of falling, stepped
  EXPECT_NEAR(system.DrawList().quads.at(0).position.y, 2 - 0.5f * 9.81f, 0.6f);
  EXPECT_LT(system.DrawList().quads.at(0).position.y, 2 - 0.5f * 9.81f);  // stepped fall runs slightly ahead
}

TEST_F(ParticleFixture, SpreadStaysInsideTheConeOrFillsTheSphere) {
  effect->burstCount = 200;
  effect->maxParticles = 200;
  effect->startSpeed = {1, 1};
  effect->lifetime = {10, 10};
  effect->coneAngle = 30;
  effect->Play();
  Step(2);  // one frame of flight: position is the direction
  float minCos = 1;
  // Forward is +z and the object sits at the origin, so z of the unit direction is the cosine of
  // its angle to the axis. The smallest cosine belongs to the widest particle, which must lie
  // between 25 and 30 degrees.
  for (const ParticleQuad& q : system.DrawList().quads) minCos = std::min(minCos, glm::normalize(q.position).z);
  EXPECT_GE(minCos, std::cos(glm::radians(30.0f)) - 1e-4f);
  EXPECT_LT(minCos, std::cos(glm::radians(25.0f)));  // and reaches near the rim

  effect->Clear();
  effect->shape = EmitShape::Sphere;
  effect->Play();
  Step(2);
  Vec3 mean(0);
  int behind = 0;
  for (const ParticleQuad& q : system.DrawList().quads) {
    mean += glm::normalize(q.position);
    behind += q.position.z < 0;
  }
  // The mean of 200 independent unit vectors has a typical length of 1 / √200, about 0.07, so 0.15
  // leaves room for chance. About 100 of them should point backwards.
  EXPECT_LT(glm::length(mean / 200.0f), 0.15f);  // no side favoured
  EXPECT_GT(behind, 60);
}

TEST_F(ParticleFixture, LocalSpaceParticlesMoveWithTheirObject) {
  effect->burstCount = 1;
  effect->lifetime = {10, 10};
  effect->space = SimulationSpace::Local;
  SceneObject* worldObject = world.CreateObject("worldEffect");
  auto* worldEffect = world.AddComponent<ParticleEffect>(*worldObject);
  worldEffect->startSpeed = {0, 0};
  worldEffect->burstCount = 1;
  worldEffect->lifetime = {10, 10};
  effect->Play();
  worldEffect->Play();
  Step();
  object->transform.SetPosition({5, 0, 0});
  worldObject->transform.SetPosition({5, 0, 0});
  Step();
  std::set<float> xs;
  for (const ParticleQuad& q : system.DrawList().quads) xs.insert(q.position.x);
  // The world-space particle stays at x = 0, where it was born, while the local one follows its
  // object to 5.
  EXPECT_EQ(xs, (std::set<float>{0.0f, 5.0f}));
}

TEST_F(ParticleFixture, SameSeedSameParticles) {
  // Each run builds its own world, so the seed is the only thing that can differ between runs.
  // Green is enough to tell the two palette entries apart.
  auto run = [](std::uint64_t seed) {
    World w;
    w.GetRandom().Seed(seed);
    ParticleSystem& s = InstallParticles(w);
    auto* e = w.AddComponent<ParticleEffect>(*w.CreateObject("e"));
    e->shape = EmitShape::Sphere;
    e->rate = 40;
    e->palette = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    e->Play();
    for (int i = 0; i < 20; ++i) w.Frame(0.05f);
    std::vector<float> out;
    for (const ParticleQuad& q : s.DrawList().quads) out.insert(out.end(), {q.position.x, q.position.y, q.position.z, q.size, q.color.g});
    return out;
  };
  EXPECT_EQ(run(7), run(7));
  EXPECT_NE(run(7), run(8));
}

// Effects are looks: a burst playing or not leaves the game's own random draws where they were, so
// adding an effect never changes how a play goes.
TEST_F(ParticleFixture, EffectsLeaveTheWorldsRandomNumbersAlone) {
  World w;
  w.GetRandom().Seed(7);
  ParticleSystem& s = InstallParticles(w);
  auto* e = w.AddComponent<ParticleEffect>(*w.CreateObject("e"));
  e->rate = 20;  // one a frame below
  e->lifetime = {10, 10};
  e->shape = EmitShape::Sphere;
  e->startSpeed = {1, 1};
  e->Play();
  for (int i = 0; i < 20; ++i) w.Frame(0.05f);
  ASSERT_GE(e->ParticleCount(), 15);
  Random fresh(7);
  // A fresh generator with the same seed gives its first number here, so equality means the effect
  // drew nothing from the world's generator.
  EXPECT_EQ(w.GetRandom().NextU32(), fresh.NextU32());
  // Their own stream runs on from frame to frame: particles born in different frames differ.
  std::set<std::pair<int, int>> directions;  // in hundredths
  for (const ParticleQuad& q : s.DrawList().quads) {
    // Normalizing removes the distance flown, which differs with age, so only the direction is
    // compared.
    const Vec3 d = glm::normalize(q.position);
    directions.insert({static_cast<int>(std::lround(d.x * 100)), static_cast<int>(std::lround(d.y * 100))});
  }
  EXPECT_GT(directions.size(), 1u);
}

TEST_F(ParticleFixture, TurningOffClearsAndUnregisters) {
  effect->burstCount = 10;
  effect->lifetime = {5, 5};
  effect->Play();
  Step();
  EXPECT_EQ(system.EffectCount(), 1);
  object->SetActive(false);
  EXPECT_EQ(system.EffectCount(), 0);
  EXPECT_EQ(effect->ParticleCount(), 0);
  effect->Play();  // ignored while off
  EXPECT_FALSE(effect->IsPlaying());
  object->SetActive(true);
  EXPECT_EQ(system.EffectCount(), 1);
  world.Destroy(object);
  // From here the checks go through the system alone, since the object and its effect have been
  // destroyed.
  Step();
  EXPECT_EQ(system.EffectCount(), 0);
  EXPECT_TRUE(system.DrawList().quads.empty());
}

TEST_F(ParticleFixture, ClonesPlayOnEnableAndPlaySoundUsesTheObjectsSource) {
  AudioRecorder device;
  world.GetServices().audio = &device;
  AudioClip boom;
  boom.name = "boom";
  boom.samples.assign(10, 1);

  SceneObject* hit = world.MakeTemplate("hit");
  auto* hitEffect = world.AddComponent<ParticleEffect>(*hit);
  // These settings go on the template before it is cloned, because the copy starts playing inside
  // Clone(), before any frame runs.
  hitEffect->playOnEnable = true;
  hitEffect->playSound = true;
  hitEffect->burstCount = 4;
  world.AddComponent<AudioSource>(*hit)->clip.asset = &boom;
  SceneObject* copy = world.Clone(*hit, Vec3(0), Quat(1, 0, 0, 0));
  EXPECT_TRUE(copy->GetComponent<ParticleEffect>()->IsPlaying());
  EXPECT_EQ(device.Count(&boom), 1);
  Step();
  EXPECT_EQ(copy->GetComponent<ParticleEffect>()->ParticleCount(), 4);
  EXPECT_EQ(hitEffect->ParticleCount(), 0);  // the template itself never plays

  effect->playSound = true;  // no source on this object: just the particles
  effect->Play();
  auto* source = world.AddComponent<AudioSource>(*object);
  source->clip.asset = &boom;
  effect->playSound = false;
  effect->Play();
  // Still the one sound of the clone: neither the play without a source nor the one with playSound
  // off added to it.
  EXPECT_EQ(device.Count(&boom), 1);
  effect->playSound = true;
  effect->Play();
  EXPECT_EQ(device.Count(&boom), 2);
}

}  // namespace
}  // namespace tf
