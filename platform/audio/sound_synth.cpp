// Oscillators, envelope, filters, echo and the final mix of the sound synthesizer.
#include "platform/audio/sound_synth.h"

#include <algorithm>
#include <cmath>

namespace tf {
namespace {

// Renders a recipe into 16-bit samples. SynthesizeSound() sizes a float buffer with SoundLength(),
// lets RenderVoice() add each voice to it, then applies echo, gain, drive and the closing fade
// before converting. Inside a voice, a sample passes from oscillator to low-pass to high-pass to
// envelope and gain. The functions share no global state; oscillator phase, filter memory and
// noise state live only for one voice.
constexpr double kTwoPi = 6.283185307179586;

// xorshift32: cheap, and identical on every platform.
struct NoiseSource {
  std::uint32_t state;
  // State 0 would stay 0 through every shift, so that seed is replaced.
  explicit NoiseSource(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

// Steps from a to b over `samples` samples, exponentially (linearly when either end is 0), then
// holds b. Stepping instead of a power per sample keeps start-up synthesis cheap.
class Ramp {
 public:
  // From 100 to 400 over 2 samples the ratio is 2, and Next() returns 100, 200, 400, then 400 for
  // good. Equal ends leave no steps.
  Ramp(double a, double b, double samples)
      : value_(a), end_(b), exponential_(a > 0 && b > 0),
        left_(a == b ? 0 : static_cast<std::size_t>(std::max(1.0, std::round(samples)))) {
    if (left_) step_ = exponential_ ? std::pow(b / a, 1.0 / static_cast<double>(left_)) : (b - a) / static_cast<double>(left_);
  }
  double Next() {
    const double v = value_;
    // The last step assigns the end itself, so rounding gathered along the way does not remain.
    if (left_ && --left_ == 0)
      value_ = end_;
    else if (left_)
      value_ = exponential_ ? value_ * step_ : value_ + step_;
    return v;
  }
  bool Moving() const { return left_ > 0; }

 private:
  double value_, end_, step_ = 0;
  bool exponential_;
  std::size_t left_;
};

double Envelope(const VoiceRecipe& v, double t) {
  auto gated = [&](double g) {
    if (g < v.attack) return g / v.attack;
    g -= v.attack;
    if (g < v.decay) return 1.0 - (1.0 - v.sustain) * (g / v.decay);
    return static_cast<double>(v.sustain);
  };
  if (t < 0) return 0;
  if (t < v.length) return gated(t);
  if (v.release <= 0) return 0;
  const double r = (t - v.length) / v.release;
  // The release fades from wherever the gate closed: with attack 0.2 and length 0.1 it starts at
  // 0.5, not 1.
  return r >= 1 ? 0 : gated(v.length) * (1.0 - r);
}

double OnePoleCoefficient(double cutoff, int sampleRate) {
  // Near 0 for a low cutoff and closer to 1 as it rises; 22050 Hz at a rate of 44100 gives about
  // 0.957.
  return 1.0 - std::exp(-kTwoPi * cutoff / sampleRate);
}

void RenderVoice(const VoiceRecipe& v, std::uint32_t seed, int sampleRate, std::vector<float>& mix) {
  const auto first = static_cast<std::size_t>(std::lround(v.start * sampleRate));
  const auto count = static_cast<std::size_t>(std::lround((v.length + v.release) * sampleRate));
  const double voiceLength = v.length + v.release;
  const double sweep = v.sweep > 0 ? v.sweep : voiceLength;
  const double highCoefficient = v.highPass > 0 ? OnePoleCoefficient(v.highPass, sampleRate) : 0;
  Ramp pitch(v.freq, v.freqEnd, sweep * sampleRate);
  Ramp cutoff(v.lowPass, v.lowPassEnd, voiceLength * sampleRate);
  double lowCoefficient = v.lowPass > 0 ? OnePoleCoefficient(v.lowPass, sampleRate) : 0;
  NoiseSource noise(seed);
  double phase = 0, low = 0, highState = 0;
  float held = noise.Next();
  // Start and count are rounded separately, so together they can pass the end of the mix by a
  // sample.
  for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    const double freq = pitch.Next();
    double s = 0;
    switch (v.wave) {
      case Wave::Sine: s = std::sin(kTwoPi * phase); break;
      case Wave::Square: s = phase < v.duty ? 1.0 : -1.0; break;
      case Wave::Saw: s = 2.0 * phase - 1.0; break;
      case Wave::Triangle: s = 4.0 * std::fabs(phase - 0.5) - 1.0; break;
      case Wave::Noise:
        // Holds a value until the phase wraps: 11025 Hz at 44100 samples per second draws a new
        // one every 4 samples.
        if (freq <= 0 || phase + freq / sampleRate >= 1.0) held = noise.Next();
        s = held;
        break;
    }
    phase += freq / sampleRate;
    phase -= std::floor(phase);
    if (v.lowPass > 0) {
      // exp() is needed per sample only during a sweep; a fixed cutoff keeps the coefficient
      // computed before the loop.
      if (cutoff.Moving()) lowCoefficient = OnePoleCoefficient(cutoff.Next(), sampleRate);
      low += lowCoefficient * (s - low);
      s = low;
    }
    if (v.highPass > 0) {
      highState += highCoefficient * (s - highState);
      s -= highState;
    }
    mix[first + i] += static_cast<float>(s * Envelope(v, t) * v.gain);
  }
}

// Seconds until the echo has faded below a hundredth of the dry sound (-40 dB, lost under the game).
double EchoTail(const EchoRecipe& e) {
  if (e.delay <= 0 || e.mix <= 0) return 0;
  int repeats = 1;
  // Repeat n has level mix * feedback^(n-1). With both at 0.5 the logs give 5.64, rounded up to 6,
  // so 7 repeats; the seventh is at about 0.008.
  if (e.feedback > 0) repeats += static_cast<int>(std::ceil(std::log(0.01 / e.mix) / std::log(e.feedback)));
  return e.delay * std::max(repeats, 1);
}

}  // namespace

float SoundLength(const SoundRecipe& recipe) {
  double end = 0;
  for (const VoiceRecipe& v : recipe.voices) end = std::max(end, static_cast<double>(v.End()));
  if (end <= 0) return 0;
  return static_cast<float>(std::min(end + EchoTail(recipe.echo), static_cast<double>(kMaxClipSeconds)));
}

void SynthesizeSound(const SoundRecipe& recipe, std::uint32_t seed, int sampleRate, std::vector<std::int16_t>& out) {
  out.clear();
  const auto total = static_cast<std::size_t>(std::lround(SoundLength(recipe) * sampleRate));
  if (total == 0) return;
  std::vector<float> mix(total, 0.0f);
  for (std::size_t i = 0; i < recipe.voices.size(); ++i) {
    const VoiceRecipe& v = recipe.voices[i];
    const std::uint32_t voiceSeed = v.seed ? v.seed : seed * 2654435761u + static_cast<std::uint32_t>(i) * 40503u + 1u;
    RenderVoice(v, voiceSeed, sampleRate, mix);
  }

  if (recipe.echo.delay > 0 && recipe.echo.mix > 0) {
    // A feedback delay line: each repeat is the previous one scaled by the feedback.
    const auto d = static_cast<std::size_t>(std::lround(recipe.echo.delay * sampleRate));
    std::vector<float> wet(total, 0.0f);
    // Needs ascending order, since wet[i - d] must already hold its own echoes.
    for (std::size_t i = d; i < total; ++i) wet[i] = mix[i - d] + recipe.echo.feedback * wet[i - d];
    for (std::size_t i = 0; i < total; ++i) mix[i] += recipe.echo.mix * wet[i];
  }

  // The last few milliseconds fade out, so a clip cut by the length cap still ends without a click.
  const std::size_t fade = std::min<std::size_t>(total, static_cast<std::size_t>(sampleRate / 200));
  // Dividing by this keeps a full-scale input of 1 at 1 after saturation.
  const double norm = recipe.drive > 0 ? std::tanh(static_cast<double>(recipe.drive)) : 1.0;
  out.resize(total);
  for (std::size_t i = 0; i < total; ++i) {
    double s = mix[i] * recipe.gain;
    if (recipe.drive > 0) s = std::tanh(s * recipe.drive) / norm;
    const std::size_t left = total - 1 - i;
    // `left` is 0 at the final sample, which is therefore exactly 0; at 44100 Hz the fade covers
    // 220 samples.
    if (left < fade) s *= static_cast<double>(left) / static_cast<double>(fade);
    // Clamped first, because layered voices can pass 1 and would not fit in 16 bits.
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0));
  }
}

}  // namespace tf
