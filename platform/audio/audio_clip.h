// A sound clip: mono 16-bit samples synthesized at start-up, shared by name.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tf {

struct AudioClip {
  static constexpr const char* kAssetKind = "clip";
  static constexpr int kSampleRate = 44100;

  std::string name;
  int sampleRate = kSampleRate;
  // Empty for a clip whose recipe was rejected: it plays as silence.
  std::vector<std::int16_t> samples;

  float Duration() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f; }
  bool Empty() const { return samples.empty(); }
};

}  // namespace tf
