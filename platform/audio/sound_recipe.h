// How a clip is synthesized: layered voices (oscillator, pitch sweep, envelope, filters) and an echo.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tf {

class ConfigReader;
template <class T>
class TypeBuilder;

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
  static constexpr const char* kTypeName = "VoiceRecipe";
  static void Declare(TypeBuilder<VoiceRecipe>& b);
};

struct EchoRecipe {
  float delay = 0;  // seconds; 0: no echo
  float feedback = 0;
  float mix = 0;
  static constexpr const char* kTypeName = "EchoRecipe";
  static void Declare(TypeBuilder<EchoRecipe>& b);
};

struct SoundRecipe {
  float gain = 1;
  float drive = 0;  // soft saturation; 0: none
  EchoRecipe echo;
  std::vector<VoiceRecipe> voices;
  std::string note;  // the author's words on what it should sound like
  static constexpr const char* kTypeName = "SoundRecipe";
  static void Declare(TypeBuilder<SoundRecipe>& b);
};

// Longest clip a recipe may ask for; keeps a typo from asking for minutes of samples.
inline constexpr float kMaxClipSeconds = 10.0f;

// Reads one clip's recipe `j` at the reader's place: its declared fields, then the defaults that
// follow from them and what must go together. Each problem is reported by `reader`; returns
// false (and no voices) if there was any.
bool ReadSoundRecipe(ConfigReader& reader, const nlohmann::json& j, SoundRecipe& out);
// The second half of that, for a recipe whose fields are read already.
bool FinishSoundRecipe(ConfigReader& reader, const nlohmann::json& j, SoundRecipe& out);

}  // namespace tf
