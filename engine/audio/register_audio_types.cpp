/*
 * Registers AudioSource's volume and mute as named fields and makes AudioClip::Load the loader for
 * AudioClip assets.
 */
#include "engine/audio/audio.h"
#include "engine/core/type_registry.h"

namespace engine {

void RegisterAudioTypes(TypeRegistry& registry) {
  registry.Register<AudioSource>("AudioSource").Field("volume", &AudioSource::volume).Field("mute", &AudioSource::mute);
  Assets::RegisterLoader<AudioClip>([](const std::string& path) { return AudioClip::Load(path); });
}

}  // namespace engine
