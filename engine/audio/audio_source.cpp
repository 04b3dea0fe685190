/*
 * Turns a request to play a clip into a call on the world's AudioSystem: the AssetRef overload
 * forwards to the shared_ptr one, which checks the clip, then the source.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

void AudioSource::PlayOneShot(const AssetRef<AudioClip>& clip, float volumeScale) {
  if (!clip && !clip.path.empty()) {
    Log("AudioSource on '" + name() + "': the sound '" + clip.path + "' was never loaded");
    return;
  }
  PlayOneShot(std::shared_ptr<const AudioClip>(clip.asset), volumeScale);
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
  if (!clip) {
    Log("AudioSource on '" + name() + "': PlayOneShot was given no clip");
    return;
  }
  if (!isActiveAndEnabled()) {
    Log("AudioSource on '" + name() + "' cannot play '" + clip->name() + "': the source is disabled or its object inactive");
    return;
  }
  // Mute is tested after the checks above, so a muted source still logs a missing clip or a
  // disabled source.
  if (mute) return;
  world().GetSystem<AudioSystem>().PlayOneShot(clip, volume * volumeScale);
}

}  // namespace engine
