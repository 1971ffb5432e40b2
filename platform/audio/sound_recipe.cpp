// Reading and checking sound recipes from the sounds file.
#include "platform/audio/sound_recipe.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace tf {
namespace {

// Turns one clip's JSON into a SoundRecipe, checking fields as it goes. ReadSoundRecipe() reads
// the clip-wide settings and the echo, then hands each entry of the voice list to ReadVoice().
// Both report through one RecipeReader, which logs a problem and remembers it instead of stopping,
// so a single pass can show several mistakes in a clip. The reader's flag decides the result at
// the end.
constexpr std::array<const char*, 5> kWaveNames = {"sine", "square", "saw", "triangle", "noise"};
// Half of the default 44100 Hz sample rate, the highest frequency such samples can carry.
constexpr float kNyquist = 22050.0f;

// Collects problems for one clip, each reported with the field it is about.
class RecipeReader {
 public:
  // Keeps views, not copies, so both strings must outlive the reader.
  RecipeReader(std::string_view source, std::string_view clip) : source_(source), clip_(clip) {}

  void Error(const std::string& field, const std::string& what) {
    ok_ = false;
    std::string line(source_);
    line.append(", ").append(clip_).append(", ").append(field).append(": ").append(what);
    LogError("audio", line);
  }
  bool Ok() const { return ok_; }

  // Reads an optional number within [lo, hi]; keeps the default when absent.
  void Number(const nlohmann::json& obj, const std::string& prefix, const char* key, float& out, float lo, float hi) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_number()) return Error(prefix + key, "expected a number");
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) return Error(prefix + key, "expected a number from " + Fmt(lo) + " to " + Fmt(hi));
    // Both rejections return before `out` is written, so it keeps its earlier value.
    out = static_cast<float>(v);
  }

  void UnknownFields(const nlohmann::json& obj, const std::string& prefix, std::initializer_list<const char*> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool found = false;
      for (const char* k : known) found = found || it.key() == k;
      if (!found) Error(prefix + it.key(), "unknown field");
    }
  }

 private:
  // Trims to_string's six decimals: 0.99 prints as "0.990000" and becomes "0.99". The point stops
  // the trimming, so 22050 keeps its final zero.
  static std::string Fmt(float v) {
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }

  std::string_view source_, clip_;
  bool ok_ = true;
};

void ReadVoice(const nlohmann::json& v, const std::string& p, RecipeReader& r, VoiceRecipe& out) {
  // The prefix ends in a dot, dropped here: "voices[0]." is reported as "voices[0]".
  if (!v.is_object()) return r.Error(p.substr(0, p.size() - 1), "expected an object");
  r.UnknownFields(v, p, {"wave", "freq", "freqEnd", "sweep", "duty", "start", "length", "attack", "decay", "sustain",
                         "release", "gain", "lowPass", "lowPassEnd", "highPass", "seed"});
  auto wave = v.find("wave");
  std::string waveList;
  for (const char* n : kWaveNames) waveList += std::string(waveList.empty() ? "" : ", ") + n;
  if (wave == v.end()) {
    r.Error(p + "wave", "missing; expected one of " + waveList);
  } else {
    bool found = false;
    for (std::size_t i = 0; i < kWaveNames.size(); ++i)
      if (wave->is_string() && wave->get<std::string>() == kWaveNames[i]) {
        // The index becomes the enum value, so kWaveNames must keep the order of Wave.
        out.wave = static_cast<Wave>(i);
        found = true;
      }
    if (!found) r.Error(p + "wave", "expected one of " + waveList);
  }
  const bool noise = out.wave == Wave::Noise;
  // Noise without a freq draws a new value every sample instead of using the 440 Hz tone default.
  if (noise) out.freq = 0;
  if (!noise && !v.contains("freq")) r.Error(p + "freq", "missing; a tone needs a pitch in Hz");
  const float minFreq = noise ? 0.0f : 1.0f;
  r.Number(v, p, "freq", out.freq, minFreq, kNyquist);
  // Set before freqEnd is read, so leaving freqEnd out means a constant pitch.
  out.freqEnd = out.freq;
  r.Number(v, p, "freqEnd", out.freqEnd, minFreq, kNyquist);
  // Rate 0 is a separate mode, a new value every sample, so it cannot be one end of a sweep; both
  // at 0 passes.
  if (noise && (out.freq == 0) != (out.freqEnd == 0)) r.Error(p + "freqEnd", "a noise sweep needs both rates above 0");
  r.Number(v, p, "sweep", out.sweep, 0, kMaxClipSeconds);
  r.Number(v, p, "duty", out.duty, 0.01f, 0.99f);
  r.Number(v, p, "start", out.start, 0, kMaxClipSeconds);
  r.Number(v, p, "length", out.length, 0, kMaxClipSeconds);
  r.Number(v, p, "attack", out.attack, 0, kMaxClipSeconds);
  r.Number(v, p, "decay", out.decay, 0, kMaxClipSeconds);
  r.Number(v, p, "sustain", out.sustain, 0, 1);
  r.Number(v, p, "release", out.release, 0, kMaxClipSeconds);
  r.Number(v, p, "gain", out.gain, 0, 4);
  r.Number(v, p, "lowPass", out.lowPass, 0, kNyquist);
  out.lowPassEnd = out.lowPass;
  r.Number(v, p, "lowPassEnd", out.lowPassEnd, 0, kNyquist);
  if ((out.lowPass == 0) != (out.lowPassEnd == 0)) r.Error(p + "lowPassEnd", "a filter sweep needs both cutoffs above 0");
  r.Number(v, p, "highPass", out.highPass, 0, kNyquist);
  if (auto s = v.find("seed"); s != v.end()) {
    // Negative and fractional numbers are not stored as unsigned, so they fail before the range
    // test.
    if (!s->is_number_unsigned() || s->get<std::uint64_t>() > 0xffffffffu)
      r.Error(p + "seed", "expected a whole number from 0 to 4294967295");
    else
      out.seed = static_cast<std::uint32_t>(s->get<std::uint64_t>());
  }
  // A voice with neither field still passes, because release defaults to 0.05 seconds.
  if (out.length + out.release <= 0) r.Error(p + "length", "the voice lasts no time: give it a length or a release");
  if (out.End() > kMaxClipSeconds) r.Error(p + "length", "the voice ends after the longest clip allowed");
}

}  // namespace

bool ReadSoundRecipe(const nlohmann::json& j, std::string_view source, std::string_view clipName, SoundRecipe& out) {
  RecipeReader r(source, clipName);
  // Starts from defaults so nothing from an earlier use of `out` survives.
  out = SoundRecipe{};
  if (!j.is_object()) {
    r.Error("recipe", "expected an object with \"voices\"");
    return false;
  }
  // `note` is accepted but never read.
  r.UnknownFields(j, "", {"gain", "drive", "echo", "voices", "note"});
  r.Number(j, "", "gain", out.gain, 0, 4);
  r.Number(j, "", "drive", out.drive, 0, 20);
  if (auto e = j.find("echo"); e != j.end()) {
    if (!e->is_object()) {
      r.Error("echo", "expected an object");
    } else {
      r.UnknownFields(*e, "echo.", {"delay", "feedback", "mix"});
      r.Number(*e, "echo.", "delay", out.echo.delay, 0.001f, 1);
      r.Number(*e, "echo.", "feedback", out.echo.feedback, 0, 0.95f);
      r.Number(*e, "echo.", "mix", out.echo.mix, 0, 1);
      if (!e->contains("delay")) r.Error("echo.delay", "missing");
    }
  }
  auto voices = j.find("voices");
  if (voices == j.end() || !voices->is_array() || voices->empty()) {
    r.Error("voices", "expected a non-empty list of voices");
  } else if (voices->size() > 32) {
    r.Error("voices", "more than 32 voices");
  } else {
    out.voices.resize(voices->size());
    for (std::size_t i = 0; i < voices->size(); ++i)
      ReadVoice((*voices)[i], "voices[" + std::to_string(i) + "].", r, out.voices[i]);
  }
  // A rejected recipe keeps no half-read voices; without voices SoundLength() gives 0.
  if (!r.Ok()) out.voices.clear();
  return r.Ok();
}

}  // namespace tf
