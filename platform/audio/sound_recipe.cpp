// Sound recipes' declared fields, and the checks and defaults that follow from them.
#include "platform/audio/sound_recipe.h"

#include <array>
#include <string>

#include "platform/content/config_reader.h"

namespace tf {

template <>
struct EnumNames<Wave> {
  static constexpr std::array<const char*, 5> names = {"sine", "square", "saw", "triangle", "noise"};
};

void VoiceRecipe::Declare(TypeBuilder<VoiceRecipe>& b) {
  b.Field("wave", &VoiceRecipe::wave);
  b.Field("freq", &VoiceRecipe::freq);
  b.Field("freqEnd", &VoiceRecipe::freqEnd);
  b.Field("sweep", &VoiceRecipe::sweep);
  b.Field("duty", &VoiceRecipe::duty);
  b.Field("start", &VoiceRecipe::start);
  b.Field("length", &VoiceRecipe::length);
  b.Field("attack", &VoiceRecipe::attack);
  b.Field("decay", &VoiceRecipe::decay);
  b.Field("sustain", &VoiceRecipe::sustain);
  b.Field("release", &VoiceRecipe::release);
  b.Field("gain", &VoiceRecipe::gain);
  b.Field("lowPass", &VoiceRecipe::lowPass);
  b.Field("lowPassEnd", &VoiceRecipe::lowPassEnd);
  b.Field("highPass", &VoiceRecipe::highPass);
  b.Field("seed", &VoiceRecipe::seed);
}

void EchoRecipe::Declare(TypeBuilder<EchoRecipe>& b) {
  b.Field("delay", &EchoRecipe::delay);
  b.Field("feedback", &EchoRecipe::feedback);
  b.Field("mix", &EchoRecipe::mix);
}

void SoundRecipe::Declare(TypeBuilder<SoundRecipe>& b) {
  b.Field("gain", &SoundRecipe::gain);
  b.Field("drive", &SoundRecipe::drive);
  b.Field("echo", &SoundRecipe::echo);
  b.Field("voices", &SoundRecipe::voices);
  b.Field("note", &SoundRecipe::note);
}

namespace {

constexpr float kNyquist = 22050.0f;

std::string Fmt(float v) {
  std::string s = std::to_string(v);
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// Range checks of the numbers an object gives; one not given keeps its default, which fits.
class Ranges {
 public:
  Ranges(ConfigReader& r, const nlohmann::json& obj, JsonPath at) : r_(r), obj_(obj), at_(std::move(at)) {}
  bool Given(const char* key) const { return obj_.is_object() && obj_.contains(key) && obj_[key].is_number(); }
  void Check(const char* key, float v, float lo, float hi) {
    if (Given(key) && !(v >= lo && v <= hi)) Error(key, "expected a number from " + Fmt(lo) + " to " + Fmt(hi));
  }
  int Errors() const { return errors_; }
  void Error(const char* key, const std::string& what) {
    ++errors_;
    JsonPath p = at_;
    p.push_back({key, -1});
    r_.ErrorAt(p, what);
  }

 private:
  ConfigReader& r_;
  const nlohmann::json& obj_;
  JsonPath at_;
  int errors_ = 0;
};

void FinishVoice(ConfigReader& r, const nlohmann::json& v, int index, VoiceRecipe& out) {
  Ranges c(r, v, {{"voices", -1}, {{}, index}});
  if (!v.contains("wave")) {
    std::string waves;
    for (const char* n : EnumNames<Wave>::names) waves += std::string(waves.empty() ? "" : ", ") + n;
    c.Error("wave", "missing; expected one of " + waves);
  }
  const bool noise = out.wave == Wave::Noise;
  // A noise voice's rate is "every sample" unless given; a tone must say its pitch.
  if (noise && !v.contains("freq")) out.freq = 0;
  if (!noise && !v.contains("freq")) c.Error("freq", "missing; a tone needs a pitch in Hz");
  const float minFreq = noise ? 0.0f : 1.0f;
  c.Check("freq", out.freq, minFreq, kNyquist);
  if (!v.contains("freqEnd")) out.freqEnd = out.freq;
  c.Check("freqEnd", out.freqEnd, minFreq, kNyquist);
  if (noise && (out.freq == 0) != (out.freqEnd == 0)) c.Error("freqEnd", "a noise sweep needs both rates above 0");
  c.Check("sweep", out.sweep, 0, kMaxClipSeconds);
  c.Check("duty", out.duty, 0.01f, 0.99f);
  c.Check("start", out.start, 0, kMaxClipSeconds);
  c.Check("length", out.length, 0, kMaxClipSeconds);
  c.Check("attack", out.attack, 0, kMaxClipSeconds);
  c.Check("decay", out.decay, 0, kMaxClipSeconds);
  c.Check("sustain", out.sustain, 0, 1);
  c.Check("release", out.release, 0, kMaxClipSeconds);
  c.Check("gain", out.gain, 0, 4);
  c.Check("lowPass", out.lowPass, 0, kNyquist);
  if (!v.contains("lowPassEnd")) out.lowPassEnd = out.lowPass;
  c.Check("lowPassEnd", out.lowPassEnd, 0, kNyquist);
  if ((out.lowPass == 0) != (out.lowPassEnd == 0)) c.Error("lowPassEnd", "a filter sweep needs both cutoffs above 0");
  c.Check("highPass", out.highPass, 0, kNyquist);
  if (c.Errors()) return;  // the voice's extent is only judged from numbers that fit
  if (out.length + out.release <= 0) c.Error("length", "the voice lasts no time: give it a length or a release");
  if (out.End() > kMaxClipSeconds) c.Error("length", "the voice ends after the longest clip allowed");
}

}  // namespace

bool FinishSoundRecipe(ConfigReader& r, const nlohmann::json& j, SoundRecipe& out) {
  const int before = r.Errors();
  if (j.is_object()) {
    Ranges c(r, j, {});
    c.Check("gain", out.gain, 0, 4);
    c.Check("drive", out.drive, 0, 20);
    if (auto e = j.find("echo"); e != j.end() && e->is_object()) {
      Ranges echo(r, *e, {{"echo", -1}});
      echo.Check("delay", out.echo.delay, 0.001f, 1);
      echo.Check("feedback", out.echo.feedback, 0, 0.95f);
      echo.Check("mix", out.echo.mix, 0, 1);
      if (!e->contains("delay")) echo.Error("delay", "missing");
    }
    auto voices = j.find("voices");
    if (voices == j.end() || (voices->is_array() && voices->empty()))
      c.Error("voices", "expected a non-empty list of voices");
    else if (voices->is_array() && voices->size() > 32)
      c.Error("voices", "more than 32 voices");
    else if (voices->is_array() && voices->size() == out.voices.size())
      for (std::size_t i = 0; i < out.voices.size(); ++i)
        if ((*voices)[i].is_object()) FinishVoice(r, (*voices)[i], static_cast<int>(i), out.voices[i]);
  }
  const bool ok = r.Errors() == before;
  if (!ok) out.voices.clear();
  return ok;
}

bool ReadSoundRecipe(ConfigReader& r, const nlohmann::json& j, SoundRecipe& out) {
  out = SoundRecipe{};
  const int before = r.Errors();
  r.Read(j, out);
  FinishSoundRecipe(r, j, out);
  const bool ok = r.Errors() == before;
  if (!ok) out.voices.clear();
  return ok;
}

}  // namespace tf
