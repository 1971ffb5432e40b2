// Where sound goes: one small interface with a device backend per target and a silent one.
#pragma once

namespace tf {

struct AudioClip;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Fire and forget; overlapping plays mix. Pitch 1 is the clip's own speed.
  virtual void Play(const AudioClip& clip, float volume, float pitch) = 0;
  // The app pauses sound while the game is in the background.
  virtual void SetPaused(bool paused) = 0;
  virtual void SetMasterVolume(float volume) = 0;

  // The player's sound switch: while muted, sources hand the device nothing (no clip is even
  // synthesized).
  void SetMuted(bool muted) { muted_ = muted; }
  bool Muted() const { return muted_; }

 private:
  bool muted_ = false;
};

}  // namespace tf
