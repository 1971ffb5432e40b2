// Audio source: hands clips to the device.
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_device.h"
#include "platform/core/trace_sink.h"
#include "platform/core/world.h"

namespace tf {

void AudioSource::Play() { PlayOneShot(clip.Get()); }

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
  if (!oneShot || !IsActiveAndEnabled()) return;
  AudioDevice* device = GetWorld().GetServices().audio;
  if (!device || device->Muted()) return;
  // Volume 0.5 at scale 0.5 plays at 0.25. A negative product becomes 0 but is still handed over
  // as a play, while a zero or negative pitch falls back to normal speed.
  device->Play(*oneShot, std::max(0.0f, volume * volumeScale), pitch > 0 ? pitch : 1.0f);
  // Traced only once the device has been given the clip, so muted or inactive sources leave no
  // sound in the trace.
  if (TraceSink* trace = GetWorld().GetServices().trace) trace->Sound(Owner(), oneShot->name);
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::Declare(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip);
  t.Field("volume", &AudioSource::volume);
  t.Field("pitch", &AudioSource::pitch);
  t.Field("playOnEnable", &AudioSource::playOnEnable);
  t.Method("Play", &AudioSource::Play);
}

}  // namespace tf
