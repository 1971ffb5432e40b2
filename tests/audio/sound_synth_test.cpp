// The synthesizer: determinism, the shipped sounds, and what each building block does to the wave.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_library.h"
#include "platform/audio/sound_synth.h"
#include "platform/content/config_reader.h"
#include "platform/core/log.h"

namespace tf {
namespace {

// Renders small JSON recipes to 16-bit samples and measures the result instead of comparing it
// with stored waveforms. Recipe parses the text, Render synthesizes it with a fixed seed, and the
// measuring helpers turn a time window in seconds into pitch, level or dullness. The shipped
// sounds are loaded once into a library that the fixture's tests share, and one of those tests
// reloads it in place. Separate tests build their own library to check when synthesis happens.
constexpr int kRate = AudioClip::kSampleRate;

std::string SoundsPath() {
  // Without TF_SOURCE_DIR the path is relative, so the tests must then run from the source root.
  const char* root = std::getenv("TF_SOURCE_DIR");
  return std::string(root ? root : ".") + "/assets/config/sounds.json";
}

// Parses a recipe that must be valid. The checks are EXPECT because gtest's ASSERT cannot be used
// in a function that returns a value. The inner block destroys the reader before the log is
// checked, and Lines()[0] is evaluated only when there is a line to show.
SoundRecipe Recipe(const char* json) {
  SoundRecipe r;
  LogCapture log;
  JsonDocument doc;
  EXPECT_TRUE(doc.Parse(json, "test"));
  {
    ConfigReader reader(doc, "test");
    EXPECT_TRUE(ReadSoundRecipe(reader, doc.Root(), r));
  }
  EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
  return r;
}

std::vector<std::int16_t> Render(const char* json, std::uint32_t seed = 7) {
  std::vector<std::int16_t> out;
  SynthesizeSound(Recipe(json), seed, kRate, out);
  return out;
}

// Sign changes per second over [from, to) seconds: twice the pitch of a plain tone.
double CrossingsPerSecond(const std::vector<std::int16_t>& s, double from, double to) {
  int n = 0;
  const auto a = static_cast<std::size_t>(from * kRate), b = static_cast<std::size_t>(to * kRate);
  // Zero counts as positive. Starting at a + 1 keeps s[i - 1] inside the window. A 300 Hz tone
  // over 0.3 s changes sign about 180 times, giving 600 per second.
  for (std::size_t i = a + 1; i < b && i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return n / (to - from);
}

double Rms(const std::vector<std::int16_t>& s, double from, double to) {
  double sum = 0;
  // The window is cut at the end of the samples and the mean is taken over what remains; an empty
  // window gives 0. Dividing by 32767 makes full scale 1, so a full-scale sine reads 0.707.
  const auto a = static_cast<std::size_t>(from * kRate), b = std::min(s.size(), static_cast<std::size_t>(to * kRate));
  for (std::size_t i = a; i < b; ++i) sum += double(s[i]) * s[i];
  return b > a ? std::sqrt(sum / double(b - a)) / 32767.0 : 0;
}

// Sample-to-sample change relative to level: about 1.4 for white noise, small for dull sounds.
double Roughness(const std::vector<std::int16_t>& s, double from, double to) {
  double diff = 0, level = 0;
  const auto a = static_cast<std::size_t>(from * kRate), b = std::min(s.size(), static_cast<std::size_t>(to * kRate));
  for (std::size_t i = a + 1; i < b; ++i) {
    // Dividing by the level cancels loudness. For independent neighbours the squared difference
    // averages twice the squared level, hence the square root of 2 for white noise. Silence
    // returns 0 instead of dividing by zero.
    diff += (double(s[i]) - s[i - 1]) * (double(s[i]) - s[i - 1]);
    level += double(s[i]) * s[i];
  }
  return level > 0 ? std::sqrt(diff / level) : 0;
}

// Static members let one load serve the whole suite. The log lines are copied out because the
// LogCapture ends with the set-up, before any test can check them.
class ShippedSounds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    LogCapture log;
    problems = library.LoadFile(SoundsPath());
    lines = log.Lines();
  }
  static AudioLibrary library;
  static int problems;
  static std::vector<std::string> lines;
};
AudioLibrary ShippedSounds::library;
int ShippedSounds::problems = 0;
std::vector<std::string> ShippedSounds::lines;

TEST_F(ShippedSounds, EveryGameSoundIsThereAndEndsAtSilence) {
  EXPECT_EQ(problems, 0);
  EXPECT_TRUE(lines.empty()) << lines.front();
  for (const char* name : {"shotPistol", "shotRevolver", "shotSmg", "shotShotgun", "shotRifle", "shotSniper", "shotMinigun",
                           "shotLaser", "shotRocket", "click", "upgradeClick", "cashRegister", "win", "lose", "explosion",
                           "merge", "blockOpen", "headShot", "coin"}) {
    SCOPED_TRACE(name);
    const AudioClip* clip = library.Find(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->Duration(), 0.02f);
    EXPECT_LT(clip->Duration(), 2.0f);  // short clips only
    // Find also returns the silent clip of a rejected recipe, so a non-null pointer alone does not
    // prove there is sound.
    EXPECT_GT(Rms(clip->Samples(), 0, clip->Duration()), 0.02);
    EXPECT_EQ(clip->Samples().back(), 0);
    // The last 2 ms must stay under 1% of full scale, so that a clip fades out instead of being
    // cut off.
    EXPECT_LT(Rms(clip->Samples(), clip->Duration() - 0.002, clip->Duration()), 0.01);
  }
}

TEST_F(ShippedSounds, EachGunSoundsDifferent) {
  const char* guns[] = {"shotPistol", "shotRevolver", "shotSmg", "shotShotgun", "shotRifle",
                        "shotSniper", "shotMinigun", "shotLaser", "shotRocket"};
  for (std::size_t i = 0; i < std::size(guns); ++i)
    for (std::size_t j = i + 1; j < std::size(guns); ++j) {
      const char* a = guns[i];
      const char* b = guns[j];
      const auto& x = library.Find(a)->Samples();
      const auto& y = library.Find(b)->Samples();
      // Different lengths, or a difference well above rounding.
      double diff = 0;
      for (std::size_t k = 0; k < std::min(x.size(), y.size()); ++k) diff += std::fabs(double(x[k]) - y[k]);
      // The mean difference must exceed 100 of 32767, about 0.3% of full scale. The division is
      // reached only for equal lengths; two empty clips give 0/0, which compares false and fails
      // the test.
      EXPECT_TRUE(x.size() != y.size() || diff / double(x.size()) > 100) << a << " and " << b;
    }
}

TEST_F(ShippedSounds, SameRecipesGiveTheSameSamples) {
  // A second library holds its own clips, so two separate syntheses are compared, not one cached
  // result with itself.
  AudioLibrary again;
  LogCapture log;
  again.LoadFile(SoundsPath());
  ASSERT_EQ(again.Size(), library.Size());
  library.ForEach([&](const AudioClip& c) { EXPECT_EQ(again.Find(c.name)->Samples(), c.Samples()) << c.name; });
}

TEST_F(ShippedSounds, ReloadKeepsClipAddresses) {
  const AudioClip* before = library.Find("click");
  // A copy, not a reference: loading again discards the clip's samples, and the old ones are
  // needed for the comparison.
  const auto samples = before->Samples();
  LogCapture log;
  library.LoadFile(SoundsPath());
  EXPECT_EQ(library.Find("click"), before);
  EXPECT_EQ(before->Samples(), samples);
}

TEST(AudioLibrary, ClipsAreSynthesizedWhenFirstAskedForAndOnlyThen) {
  // Start-up and silent (headless) runs never ask, so they never pay for synthesis.
  AudioLibrary library;
  const std::string table = R"({"clips": {"tone": {"voices": [{"wave": "sine", "freq": 440, "length": 0.05}]}}})";
  ASSERT_EQ(library.LoadText(table, "test.json"), 0);
  const AudioClip* tone = library.Find("tone");
  ASSERT_NE(tone, nullptr);
  EXPECT_FALSE(tone->Synthesized());
  // Reads the field directly, because calling Samples() would itself trigger the synthesis.
  EXPECT_TRUE(tone->samples.empty());
  EXPECT_FALSE(tone->Empty());  // asking is what synthesizes
  EXPECT_TRUE(tone->Synthesized());
  const std::vector<std::int16_t> first = tone->Samples();
  EXPECT_EQ(tone->Samples(), first);
  EXPECT_NEAR(tone->Duration(), 0.05 + 0.05, 0.01);  // the gate plus the default release

  // Loading again forgets the old samples until the clip is asked for once more.
  library.LoadText(table, "test.json");
  EXPECT_FALSE(tone->Synthesized());
  EXPECT_EQ(tone->Samples(), first);
}

TEST(SoundSynth, NoiseDependsOnTheSeedOnly) {
  const char* noise = R"({"voices": [{"wave": "noise", "length": 0.05}]})";
  EXPECT_EQ(Render(noise, 1), Render(noise, 1));
  EXPECT_NE(Render(noise, 1), Render(noise, 2));
}

TEST(SoundSynth, EnvelopeRisesHoldsAndReleasesToSilence) {
  // The length of 0.3 s includes attack and decay: rise to 0.1, fall to 0.15, hold to 0.3, then
  // release to 0.4. The expected levels are the sine's 0.707 times the envelope.
  const auto s = Render(R"({"voices": [{"wave": "sine", "freq": 440, "length": 0.3, "attack": 0.1, "decay": 0.05,
                                        "sustain": 0.5, "release": 0.1}]})");
  EXPECT_NEAR(s.size(), 0.4 * kRate, 2);
  EXPECT_LT(Rms(s, 0.0, 0.02), 0.1);                     // still rising
  EXPECT_NEAR(Rms(s, 0.09, 0.11), 0.707 * 0.97, 0.05);   // peak at the end of the attack
  EXPECT_NEAR(Rms(s, 0.2, 0.3), 0.707 * 0.5, 0.02);      // sustain level
  EXPECT_NEAR(Rms(s, 0.33, 0.37), 0.707 * 0.25, 0.04);   // halfway through the release
  EXPECT_EQ(s.back(), 0);
}

TEST(SoundSynth, PitchSweepsFromStartToEnd) {
  const auto s = Render(R"({"voices": [{"wave": "sine", "freq": 200, "freqEnd": 800, "length": 1, "release": 0}]})");
  // The sweep is exponential, 200 * 4^t, so it passes 400 Hz at half time where a linear one would
  // be at 500. Each window's centre lies 0.025 s from its edge, a factor of 1.035, so the first
  // expects about 414 crossings. One crossing in 0.05 s is worth 20 per second, so a tolerance of
  // 40 is two crossings.
  EXPECT_NEAR(CrossingsPerSecond(s, 0.0, 0.05), 2 * 200 * std::pow(4.0, 0.025), 40);
  EXPECT_NEAR(CrossingsPerSecond(s, 0.5, 0.55), 2 * 400 * std::pow(4.0, 0.025), 40);
  EXPECT_NEAR(CrossingsPerSecond(s, 0.95, 1.0), 2 * 800 / std::pow(4.0, 0.025), 60);
}

TEST(SoundSynth, WavesHaveTheirPitchAndShape) {
  struct Case {
    const char* wave;
    double rms;  // of a full-scale wave
  };
  // Root mean squares at full scale: 1/sqrt(2) for the sine, 1 for the square, 1/sqrt(3) for saw
  // and triangle.
  for (const Case& c : {Case{"sine", 0.707}, Case{"square", 1.0}, Case{"saw", 0.577}, Case{"triangle", 0.577}}) {
    SCOPED_TRACE(c.wave);
    const std::string json = std::string(R"({"voices": [{"wave": ")") + c.wave + R"(", "freq": 300, "length": 0.5, "release": 0}]})";
    const auto s = Render(json.c_str());
    EXPECT_NEAR(CrossingsPerSecond(s, 0.1, 0.4), 600, 15);
    EXPECT_NEAR(Rms(s, 0.1, 0.4), c.rms, 0.02);
  }
}

TEST(SoundSynth, FiltersShapeTheSpectrum) {
  const auto raw = Render(R"({"voices": [{"wave": "noise", "length": 0.5, "seed": 3}]})");
  // Same voice and seed as raw, so the filter is the only difference between the two.
  const auto low = Render(R"({"voices": [{"wave": "noise", "length": 0.5, "seed": 3, "lowPass": 500}]})");
  const auto high = Render(R"({"voices": [{"wave": "sine", "freq": 100, "length": 0.5, "highPass": 3000}]})");
  const auto sweep = Render(R"({"voices": [{"wave": "noise", "length": 1, "lowPass": 8000, "lowPassEnd": 200}]})");
  EXPECT_NEAR(Roughness(raw, 0.1, 0.4), std::sqrt(2.0), 0.05);
  EXPECT_LT(Roughness(low, 0.1, 0.4), 0.5);  // one pole: 6 dB per octave above the cutoff
  EXPECT_LT(Rms(high, 0.1, 0.4), 0.707 * 0.1);  // a low tone through a high-pass is mostly gone
  EXPECT_GT(Roughness(sweep, 0.05, 0.2), 2.5 * Roughness(sweep, 0.8, 0.95));
}

TEST(SoundSynth, LayersStartAtTheirOffsetAndEchoRepeats) {
  // Notes sound at 0 to 0.05 and 0.1 to 0.15 s, so with a 0.2 s delay their repeats fall at 0.2
  // and 0.3, then 0.4 and 0.5, without overlapping. The second repeat has level 0.5 * 0.5 = 0.25.
  const auto s = Render(R"({"echo": {"delay": 0.2, "feedback": 0.5, "mix": 0.5},
                            "voices": [{"wave": "sine", "freq": 500, "length": 0.05, "release": 0},
                                       {"wave": "sine", "freq": 500, "start": 0.1, "length": 0.05, "release": 0}]})");
  EXPECT_GT(Rms(s, 0.0, 0.05), 0.6);
  EXPECT_LT(Rms(s, 0.06, 0.09), 0.001);          // gap between the two notes
  EXPECT_GT(Rms(s, 0.1, 0.15), 0.6);
  EXPECT_NEAR(Rms(s, 0.2, 0.25), 0.707 * 0.5, 0.03);   // first repeat at half level
  EXPECT_NEAR(Rms(s, 0.4, 0.45), 0.707 * 0.25, 0.03);  // second one, fed back
  EXPECT_LT(Rms(s, 0.16, 0.19), 0.001);
  EXPECT_EQ(s.back(), 0);
}

TEST(SoundSynth, DriveAndGainKeepSamplesInRange) {
  const auto s = Render(R"({"gain": 4, "drive": 5, "voices": [{"wave": "sine", "freq": 200, "length": 0.2, "gain": 4},
                                                               {"wave": "square", "freq": 210, "length": 0.2, "gain": 4}]})");
  double peak = 0;
  for (auto v : s) peak = std::max(peak, std::fabs(double(v)));
  // Also rules out -32768, which a 16-bit sample could hold, so the range is symmetric.
  EXPECT_LE(peak, 32767);
  EXPECT_GT(Rms(s, 0.05, 0.15), 0.9);  // saturated, not wrapped around
}

}  // namespace
}  // namespace tf
