// The clips the game can play, synthesized from the recipes file and found by name at load time;
// the engine fills one at start-up and its content files name clips from it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace tf {

class JsonDocument;

class AudioLibrary {
 public:
  // Reads every recipe of a sounds file ({"clips": {name: recipe}}); each clip is synthesized when
  // first played (AudioClip::Samples). A rejected recipe is logged and its clip kept as silence so
  // content naming it still loads. Returns how many recipes (or whole files) were rejected.
  // `packedPath`: the file's pack (packed_json.h), if any.
  int LoadFile(const std::string& path, const std::string& packedPath = {});
  // The same from text already read; `label` names it in messages.
  int LoadText(std::string text, const std::string& label);

  // Load-time lookup; clips keep their address for the library's life, also across reloads.
  const AudioClip* Find(std::string_view name) const;
  std::size_t Size() const { return clips_.size(); }
  void ForEach(const std::function<void(const AudioClip&)>& fn) const;
  void Clear() { clips_.clear(); }

 private:
  int LoadDocument(const JsonDocument& doc, const std::string& label);
  AudioClip& Slot(std::string_view name);
  std::vector<std::unique_ptr<AudioClip>> clips_;
};

// Every clip of `library` offered to content files, as (kind, name, address).
void ForEachAudioAsset(const AudioLibrary& library,
                       const std::function<void(std::string_view kind, const std::string& name, const void* asset)>& fn);

}  // namespace tf
