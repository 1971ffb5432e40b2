// Synthesizing a clip's samples on first use.
#include "platform/audio/audio_clip.h"

#include "platform/audio/sound_recipe.h"
#include "platform/audio/sound_synth.h"

namespace tf {

// Stores a recipe until something asks for the sound; the first Samples() call then renders it
// into the clip and drops it, and later calls return the stored samples.
AudioClip::AudioClip() = default;
AudioClip::~AudioClip() = default;

void AudioClip::SetRecipe(const SoundRecipe& recipe, std::uint32_t seed) {
  pending_ = std::make_shared<const SoundRecipe>(recipe);
  seed_ = seed;
  samples.clear();
}

void AudioClip::SetSilence() {
  pending_.reset();
  samples.clear();
}

const std::vector<std::int16_t>& AudioClip::Samples() const {
  if (pending_) {
    SynthesizeSound(*pending_, seed_, sampleRate, samples);
    // A second call must not synthesize again.
    pending_.reset();
  }
  return samples;
}

}  // namespace tf
