// The sound device on native and web: OpenAL with a small pool of sources.
#pragma once
#include <memory>

#include "platform/audio/audio_device.h"

namespace tf {

class OpenAlAudioDevice : public AudioDevice {
 public:
  static constexpr int kSourceCount = 16;

  // Null when no sound device or context can be opened.
  static std::unique_ptr<OpenAlAudioDevice> Open();
  ~OpenAlAudioDevice() override;

  // A clip's samples are uploaded on its first play; clips must outlive the device.
  void Play(const AudioClip& clip, float volume, float pitch) override;
  void SetPaused(bool paused) override;
  void SetMasterVolume(float volume) override;

  // Uploads now, so that the first play of the clip does no work (start-up).
  void Upload(const AudioClip& clip);
  int UploadedClips() const;
  // Sources currently sounding.
  int PlayingSources() const;

 private:
  struct State;
  explicit OpenAlAudioDevice(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// OpenAL when a device opens; otherwise one log line and the silent device.
std::unique_ptr<AudioDevice> CreateAudioDevice();

}  // namespace tf
