// Audio component registration.
#include "platform/audio/audio_types.h"

#include "platform/audio/audio_source.h"

namespace tf {
void RegisterAudioTypes() { TypeRegistry::Add(TypeOf<AudioSource>()); }
}  // namespace tf
