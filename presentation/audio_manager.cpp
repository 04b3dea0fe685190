/*
 * Plays one-shot clips and triggers vibration through a single instance that outlives scene loads.
 * The named operations all pass through Play, which treats sound and vibration as independent
 * switches, so either can work without the other.
 */
#include "presentation/audio_manager.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/vibration.h"

namespace presentation {

engine::Handle<AudioManager> AudioManager::Instance;

void AudioManager::Awake() {
  if (Instance) {
    // The service of an earlier scene is still alive: this copy is not needed.
    world().Destroy(&gameObject());
    // Leaving here keeps Instance on the first service and this copy's audioSource unset.
    return;
  }
  Instance = this;
  world().DontDestroyOnLoad(&gameObject());
  // May come back empty; Play then logs the missing source and still vibrates.
  audioSource = GetComponent<engine::AudioSource>();
}

void AudioManager::PlayLeftSound() { Play(tapSoundLeft, 15); }
void AudioManager::PlayRightSound() { Play(tapSoundRight, 30); }
void AudioManager::PlayExplosionSound() { Play(explosionSound, 12); }
void AudioManager::PlayStackUpSound() { Play(stackUpSound, 12); }
void AudioManager::PlayStackDownSound() { Play(stackDownSound, 12); }

void AudioManager::Vibrate(int duration) {
  if (vibrate) engine::Vibration::Vibrate(static_cast<std::int64_t>(duration));
}

void AudioManager::Play(const engine::AssetRef<engine::AudioClip>& clip, int vibrationMilliseconds) {
  if (soundOn) {
    if (audioSource)
      audioSource->PlayOneShot(clip);
    else
      engine::Log("AudioManager on '" + gameObject().name() + "' has no AudioSource: sound not played");
  }
  // The vibration does not depend on the sound switch.
  Vibrate(vibrationMilliseconds);
}

}  // namespace presentation
