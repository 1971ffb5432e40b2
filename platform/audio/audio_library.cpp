// Loading the sounds file into clips.
#include "platform/audio/audio_library.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/audio/sound_recipe.h"
#include "platform/core/log.h"

namespace tf {
namespace {

// FNV-1a: each clip's noise differs, and stays the same from run to run.
std::uint32_t NameSeed(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

std::string_view FileName(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

AudioLibrary& AudioLibrary::Shared() {
  static AudioLibrary library;
  return library;
}

int AudioLibrary::LoadFile(const std::string& path) {
  const std::string_view source = FileName(path);
  std::ifstream in(path);
  if (!in) {
    LogError("audio", std::string(source) + ": cannot open the sounds file, no sound clips");
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded()) {
    LogError("audio", std::string(source) + ": not valid JSON, no sound clips");
    return 1;
  }
  return LoadJson(j, source);
}

int AudioLibrary::LoadJson(const nlohmann::json& j, std::string_view source) {
  auto clips = j.is_object() ? j.find("clips") : j.end();
  if (!j.is_object() || clips == j.end() || !clips->is_object()) {
    LogError("audio", std::string(source) + ": expected an object with \"clips\" mapping names to recipes");
    return 1;
  }
  int problems = 0;
  for (auto it = clips->begin(); it != clips->end(); ++it) {
    AudioClip& clip = Slot(it.key());
    SoundRecipe recipe;
    if (ReadSoundRecipe(it.value(), source, it.key(), recipe)) {
      clip.SetRecipe(recipe, NameSeed(it.key()));
    } else {
      clip.SetSilence();
      ++problems;
    }
  }
  return problems;
}

AudioClip& AudioLibrary::Slot(std::string_view name) {
  for (auto& c : clips_)
    if (c->name == name) return *c;
  clips_.push_back(std::make_unique<AudioClip>());
  clips_.back()->name = std::string(name);
  return *clips_.back();
}

const AudioClip* AudioLibrary::Find(std::string_view name) const {
  for (const auto& c : clips_)
    if (c->name == name) return c.get();
  return nullptr;
}

void AudioLibrary::ForEach(const std::function<void(const AudioClip&)>& fn) const {
  for (const auto& c : clips_) fn(*c);
}

void ForEachAudioAsset(const std::function<void(std::string_view, const std::string&, const void*)>& fn) {
  AudioLibrary::Shared().ForEach([&](const AudioClip& c) { fn(AudioClip::kAssetKind, c.name, &c); });
}

}  // namespace tf
