// The clips the game can play, synthesized from the recipes file and found by name at load time.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/audio_clip.h"

namespace tf {

class AudioLibrary {
 public:
  // The library the app fills at start-up and content files name clips from.
  static AudioLibrary& Shared();

  // Reads every recipe of a sounds file ({"clips": {name: recipe}}); each clip is synthesized when
  // first played (AudioClip::Samples). A rejected recipe is logged and its clip kept as silence so
  // content naming it still loads. Returns how many recipes
  // (or whole files) were rejected.
  int LoadFile(const std::string& path);
  int LoadJson(const nlohmann::json& j, std::string_view source);

  // Load-time lookup; clips keep their address for the library's life, also across reloads.
  const AudioClip* Find(std::string_view name) const;
  std::size_t Size() const { return clips_.size(); }
  void ForEach(const std::function<void(const AudioClip&)>& fn) const;
  void Clear() { clips_.clear(); }

 private:
  AudioClip& Slot(std::string_view name);
  std::vector<std::unique_ptr<AudioClip>> clips_;
};

// Every asset the audio module offers to content files, as (kind, name, address).
void ForEachAudioAsset(const std::function<void(std::string_view kind, const std::string& name, const void* asset)>& fn);

}  // namespace tf
