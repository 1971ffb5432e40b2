// Loading the sounds file into clips.
#include "platform/audio/audio_library.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "platform/audio/sound_recipe.h"
#include "platform/content/config_reader.h"

namespace tf {
namespace {

// FNV-1a: each clip's noise differs, and stays the same from run to run.
std::uint32_t NameSeed(std::string_view name) {
  std::uint32_t h = 2166136261u;
  // Widening through unsigned char keeps bytes above 127 positive: where char is signed, 0xC3
  // would otherwise mix in as 0xFFFFFFC3, giving a non-ASCII name another seed on another
  // platform.
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// The sounds file: {"clips": {name: recipe, ...}}.
struct SoundsFile {
  TF_RECORD(SoundsFile)
  NamedEntries<SoundRecipe> clips;

  static void Declare(TypeBuilder<SoundsFile>& b) { b.Field("clips", &SoundsFile::clips); }
};

}  // namespace

int AudioLibrary::LoadFile(const std::string& path, const std::string& packedPath) {
  JsonDocument doc;
  // An unreadable file counts as one rejection and returns before any slot is touched, so clips
  // from an earlier load stay as they were.
  if (!doc.ReadFile(path, path, packedPath)) return 1;
  return LoadDocument(doc, path);
}

int AudioLibrary::LoadText(std::string text, const std::string& label) {
  JsonDocument doc;
  if (!doc.Parse(std::move(text), label)) return 1;
  return LoadDocument(doc, label);
}

int AudioLibrary::LoadDocument(const JsonDocument& doc, const std::string& label) {
  ConfigReader r(doc, label);
  SoundsFile file;
  const Json& root = doc.Root();
  r.ReadRoot(file);
  // The loop below indexes root["clips"] by name, so it must not be reached unless that member is
  // an object.
  if (!root.is_object() || !root.contains("clips") || !root["clips"].is_object()) {
    if (root.is_object() && !root.contains("clips")) r.Error("expected \"clips\" mapping names to recipes");
    return 1;
  }
  int problems = 0;
  ConfigReader::Scope clips(r, "clips");
  for (auto& e : file.clips.entries) {
    ConfigReader::Scope clip(r, e.name);
    // Errors() runs on across the whole file, so only its growth from here on belongs to this
    // clip: 2 before and 3 after rejects this one alone.
    const int before = r.Errors();
    FinishSoundRecipe(r, root["clips"][e.name], e.value);
    AudioClip& slot = Slot(e.name);
    if (e.ok && r.Errors() == before) {
      slot.SetRecipe(e.value, NameSeed(e.name));
    } else {
      slot.SetSilence();
      ++problems;
    }
  }
  // Two bad recipes return 2; none bad but an error elsewhere returns 1, though the good clips
  // have already been set by then.
  return problems ? problems : r.Errors() ? 1 : 0;  // a fault beside the clips rejects the file
}

// Reuses the clip of that name, so a reload changes it in place and pointers from Find stay valid.
// Clips that a newer file no longer names are kept.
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

void ForEachAudioAsset(const AudioLibrary& library, const std::function<void(std::string_view, const std::string&, const void*)>& fn) {
  library.ForEach([&](const AudioClip& c) { fn(AudioClip::kAssetKind, c.name, &c); });
}

}  // namespace tf
