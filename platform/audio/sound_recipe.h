// How a clip is synthesized: layered voices (oscillator, pitch sweep, envelope, filters) and an echo.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tf {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

struct VoiceRecipe {
  Wave wave = Wave::Sine;
  // Oscillator pitch in Hz; for noise the sample-and-hold rate (0: a new value every sample).
  float freq = 440;
  float freqEnd = 440;  // reached after `sweep` seconds, exponentially
  float sweep = 0;      // 0: the sweep spans the whole voice
  float duty = 0.5f;    // square waves: share of the period spent high
  float start = 0;      // seconds into the clip
  // Envelope: the gate is open for `length` seconds (attack, decay, then sustain), then releases.
  float length = 0;
  float attack = 0;
  float decay = 0;
  float sustain = 1;
  float release = 0.05f;
  float gain = 1;
  float lowPass = 0;     // Hz, 0: off
  float lowPassEnd = 0;  // cutoff at the end of the voice, swept exponentially
  float highPass = 0;    // Hz, 0: off
  std::uint32_t seed = 0;  // noise; 0: derived from the clip's name and the voice's place

  float End() const { return start + length + release; }
};

struct EchoRecipe {
  float delay = 0;  // seconds; 0: no echo
  float feedback = 0;
  float mix = 0;
};

struct SoundRecipe {
  float gain = 1;
  float drive = 0;  // soft saturation; 0: none
  EchoRecipe echo;
  std::vector<VoiceRecipe> voices;
};

// Longest clip a recipe may ask for; keeps a typo from asking for minutes of samples.
inline constexpr float kMaxClipSeconds = 10.0f;

// Reads one clip's recipe. Every problem is logged as one "audio: SOURCE, CLIP, FIELD: what" line;
// returns false if there was any.
bool ReadSoundRecipe(const nlohmann::json& j, std::string_view source, std::string_view clipName, SoundRecipe& out);

}  // namespace tf
