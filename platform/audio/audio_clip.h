// A sound clip: mono 16-bit samples synthesized from its recipe when first played, shared by name.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tf {

struct SoundRecipe;

struct AudioClip {
  static constexpr const char* kAssetKind = "clip";
  static constexpr int kSampleRate = 44100;

  AudioClip();
  ~AudioClip();

  std::string name;
  int sampleRate = kSampleRate;
  // Read through Samples(): a clip from a recipe is synthesized only when something first asks for
  // its sound, so start-up and silent runs never pay for it. Empty for a rejected recipe: silence.
  mutable std::vector<std::int16_t> samples;

  // Synthesis waits for the first Samples(); replaces what was there.
  void SetRecipe(const SoundRecipe& recipe, std::uint32_t seed);
  void SetSilence();
  bool Synthesized() const { return !pending_; }

  const std::vector<std::int16_t>& Samples() const;
  float Duration() const {
    return sampleRate > 0 ? static_cast<float>(Samples().size()) / static_cast<float>(sampleRate) : 0.0f;
  }
  bool Empty() const { return Samples().empty(); }

 private:
  mutable std::shared_ptr<const SoundRecipe> pending_;  // shared by copies; each synthesizes its own
  std::uint32_t seed_ = 0;
};

}  // namespace tf
