// Turns a sound recipe into samples, deterministically: the same recipe and seed give the same clip.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/sound_recipe.h"

namespace tf {

// Fills `out` with mono 16-bit samples at `sampleRate`. `seed` varies the noise between clips; the
// clip always ends at silence.
void SynthesizeSound(const SoundRecipe& recipe, std::uint32_t seed, int sampleRate, std::vector<std::int16_t>& out);

// Seconds of sound the recipe makes, echo tail included.
float SoundLength(const SoundRecipe& recipe);

}  // namespace tf
