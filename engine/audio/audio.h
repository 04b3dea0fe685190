#pragma once
// The audio piece as game code sees it: clips (assets loaded from content/) played as overlapping
// one-shots on an AudioSource.

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"

namespace engine {

class TypeRegistry;

// Registers AudioSource and the loader of AudioClip assets (WAV files under content/).
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace engine
