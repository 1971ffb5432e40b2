// OpenAL backend: one context, sixteen sources reused round the pool, one buffer per clip.
#include "platform/app/openal_audio_device.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/null_audio_device.h"
#include "platform/core/log.h"

namespace tf {

// Plays clips through OpenAL on a fixed pool of sources. Play gets the clip's buffer from Buffer,
// which uploads it on first use, then takes a source from FreeSource, stopping the oldest sound if
// none is free. SetPaused remembers which sources were playing and restarts just those; Play drops
// new sounds while paused. The buffer list is keyed by the clip's address, so a clip must stay
// where it is for as long as the device lives. CreateAudioDevice chooses between this device and a
// silent one.
struct OpenAlAudioDevice::State {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::array<ALuint, kSourceCount> sources{};
  std::array<std::uint64_t, kSourceCount> startedAt{};  // play serial, to reuse the oldest
  std::uint64_t serial = 0;
  // Sorted by clip address: found without a search by name, filled once per clip.
  std::vector<std::pair<const AudioClip*, ALuint>> buffers;
  std::vector<ALuint> resumeList;
  bool paused = false;
  bool reportedError = false;

  ALuint Buffer(const AudioClip& clip) {
    auto it = std::lower_bound(buffers.begin(), buffers.end(), &clip,
                               [](const std::pair<const AudioClip*, ALuint>& e, const AudioClip* c) { return e.first < c; });
    if (it != buffers.end() && it->first == &clip) return it->second;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, clip.samples.data(), static_cast<ALsizei>(clip.samples.size() * sizeof(std::int16_t)),
                 clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
      Report("cannot upload clip \"" + clip.name + "\"");
      if (alIsBuffer(buffer)) alDeleteBuffers(1, &buffer);
      // A failed upload is stored as 0 too, so Play skips the clip from then on instead of trying
      // again each time.
      buffer = 0;
    }
    // The iterator from lower_bound is still valid here and marks the place that keeps the list
    // sorted.
    buffers.insert(it, {&clip, buffer});
    return buffer;
  }

  void Report(const std::string& what) {
    if (reportedError) return;  // one line is enough; sound is not worth a flood
    reportedError = true;
    LogError("audio", what + ", OpenAL device");
  }

  // Returns an index into sources, not an OpenAL name. A paused source counts as taken. If all are
  // taken, the lowest play serial wins: with serials 7, 5 and 9 in the first three slots and
  // higher ones after, slot 1 is reused.
  ALuint FreeSource() {
    int oldest = 0;
    for (int i = 0; i < kSourceCount; ++i) {
      ALint state = AL_STOPPED;
      alGetSourcei(sources[i], AL_SOURCE_STATE, &state);
      if (state != AL_PLAYING && state != AL_PAUSED) return static_cast<ALuint>(i);
      if (startedAt[i] < startedAt[oldest]) oldest = i;
    }
    return static_cast<ALuint>(oldest);
  }
};

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::Open() {
  auto s = std::make_unique<State>();
  s->device = alcOpenDevice(nullptr);
  if (!s->device) return nullptr;
  s->context = alcCreateContext(s->device, nullptr);
  if (!s->context || !alcMakeContextCurrent(s->context)) {
    if (s->context) alcDestroyContext(s->context);
    alcCloseDevice(s->device);
    return nullptr;
  }
  // Clears any earlier error, so the check below speaks only for alGenSources.
  alGetError();
  alGenSources(kSourceCount, s->sources.data());
  if (alGetError() != AL_NO_ERROR) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(s->context);
    alcCloseDevice(s->device);
    return nullptr;
  }
  s->buffers.reserve(64);
  s->resumeList.reserve(kSourceCount);
  return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(std::move(s)));
}

OpenAlAudioDevice::OpenAlAudioDevice(std::unique_ptr<State> state) : state_(std::move(state)) {}

// Sources go before buffers because OpenAL refuses to delete a buffer still attached to a source;
// the context goes last, as the calls before it need it current.
OpenAlAudioDevice::~OpenAlAudioDevice() {
  alSourceStopv(kSourceCount, state_->sources.data());
  alDeleteSources(kSourceCount, state_->sources.data());
  for (auto& [clip, buffer] : state_->buffers)
    if (buffer) alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(state_->context);
  alcCloseDevice(state_->device);
}

void OpenAlAudioDevice::Play(const AudioClip& clip, float volume, float pitch) {
  State& s = *state_;
  if (s.paused || clip.Empty() || volume <= 0) return;
  const ALuint buffer = s.Buffer(clip);
  if (!buffer) return;
  const ALuint slot = s.FreeSource();
  const ALuint source = s.sources[slot];
  // The buffer of a playing or paused source cannot be changed, so a reused source must be stopped
  // first.
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcef(source, AL_GAIN, volume);
  // A pitch of 5 plays at 4, and 0.1 at 0.25.
  alSourcef(source, AL_PITCH, std::clamp(pitch, 0.25f, 4.0f));
  // Interface and game sounds are not placed in space.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0, 0, 0);
  alSourcePlay(source);
  // The serial grows with each play, so the smallest value in startedAt marks the sound begun
  // longest ago.
  s.startedAt[slot] = ++s.serial;
  if (alGetError() != AL_NO_ERROR) s.Report("cannot play clip \"" + clip.name + "\"");
}

void OpenAlAudioDevice::SetPaused(bool paused) {
  State& s = *state_;
  if (paused == s.paused) return;
  s.paused = paused;
  if (paused) {
    s.resumeList.clear();
    for (ALuint source : s.sources) {
      ALint state = AL_STOPPED;
      alGetSourcei(source, AL_SOURCE_STATE, &state);
      // Finished sources are left out, because alSourcePlayv would start them again from the
      // beginning on resume.
      if (state == AL_PLAYING) s.resumeList.push_back(source);
    }
    if (!s.resumeList.empty()) alSourcePausev(static_cast<ALsizei>(s.resumeList.size()), s.resumeList.data());
  } else if (!s.resumeList.empty()) {
    alSourcePlayv(static_cast<ALsizei>(s.resumeList.size()), s.resumeList.data());
    s.resumeList.clear();
  }
}

void OpenAlAudioDevice::SetMasterVolume(float volume) { alListenerf(AL_GAIN, std::clamp(volume, 0.0f, 1.0f)); }

// Works while paused as well, since it only fills the buffer and touches no source.
void OpenAlAudioDevice::Upload(const AudioClip& clip) {
  if (!clip.Empty()) state_->Buffer(clip);
}

int OpenAlAudioDevice::UploadedClips() const { return static_cast<int>(state_->buffers.size()); }

int OpenAlAudioDevice::PlayingSources() const {
  int n = 0;
  for (ALuint source : state_->sources) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    n += state == AL_PLAYING;
  }
  return n;
}

namespace {
// On Linux without a sound card or sound server, opening OpenAL makes the system's sound
// libraries print a screenful of their own errors; there is nothing to open, so do not try.
bool NothingToPlayOn() {
#if defined(__linux__)
  // Any of these variables suggests a driver or sound server was set up on purpose, so the attempt
  // is made without looking further.
  if (std::getenv("ALSOFT_DRIVERS") || std::getenv("PULSE_SERVER") || std::getenv("PIPEWIRE_RUNTIME_DIR")) return false;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && (std::filesystem::exists(std::string(runtime) + "/pulse/native") ||
                  std::filesystem::exists(std::string(runtime) + "/pipewire-0")))
    return false;
  // The last resort is the kernel's list of cards: a missing or empty file, or a first line saying
  // there are none, means there is nothing to open.
  std::ifstream cards("/proc/asound/cards");
  std::string first;
  if (!cards || !std::getline(cards, first)) return true;
  return first.find("no soundcards") != std::string::npos;
#else
  return false;
#endif
}
}  // namespace

// The result is never null, so callers need no check of their own.
std::unique_ptr<AudioDevice> CreateAudioDevice() {
  if (!NothingToPlayOn())
    if (auto device = OpenAlAudioDevice::Open()) return device;
  LogError("audio", "no sound device could be opened, playing silently");
  return std::make_unique<NullAudioDevice>();
}

}  // namespace tf
