// Registers the audio module's component types for content files.
#pragma once

namespace tf {
void RegisterAudioTypes();
}
