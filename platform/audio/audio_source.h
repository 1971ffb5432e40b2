// Plays clips from a scene object through the world's audio device.
#pragma once
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace tf {

class AudioSource : public Component {
  TF_COMPONENT(AudioSource, Component)
 public:
  AssetRef<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool playOnEnable = false;

  // Plays `clip`. Nothing happens without a clip, without a device, while the device is muted or
  // while the source is inactive.
  void Play();
  // Plays another clip once at this source's volume and pitch, overlapping whatever else plays.
  void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1);

  void OnEnable() override;

  static void Declare(TypeBuilder<AudioSource>& t);
};

}  // namespace tf
