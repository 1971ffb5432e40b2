// Silent devices: the headless and no-sound-card backend counts plays; tests can record them.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/audio/audio_device.h"

namespace tf {

struct AudioPlay {
  const AudioClip* clip = nullptr;
  float volume = 0;
  float pitch = 0;
};

class NullAudioDevice : public AudioDevice {
 public:
  void Play(const AudioClip& clip, float volume, float pitch) override {
    ++plays_;
    last_ = {&clip, volume, pitch};
  }
  void SetPaused(bool paused) override { paused_ = paused; }
  void SetMasterVolume(float volume) override { masterVolume_ = volume; }

  int Plays() const { return plays_; }
  // The most recent play; clip is null before the first.
  const AudioPlay& Last() const { return last_; }
  bool Paused() const { return paused_; }
  float MasterVolume() const { return masterVolume_; }

 private:
  int plays_ = 0;
  AudioPlay last_;
  bool paused_ = false;
  float masterVolume_ = 1;
};

// Tests: every play, in order.
class AudioRecorder : public NullAudioDevice {
 public:
  void Play(const AudioClip& clip, float volume, float pitch) override {
    NullAudioDevice::Play(clip, volume, pitch);
    calls_.push_back(Last());
  }
  const std::vector<AudioPlay>& Calls() const { return calls_; }
  int Count(const AudioClip* clip) const {
    int n = 0;
    for (const AudioPlay& p : calls_) n += p.clip == clip;
    return n;
  }
  void Clear() { calls_.clear(); }

 private:
  std::vector<AudioPlay> calls_;
};

}  // namespace tf
