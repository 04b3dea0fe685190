/*
 * Picks the backend that sounds go to and hands each one-shot on to it. Open tries the requested
 * driver, then the fallback driver, and settles on SilentAudioBackend when neither opens, so
 * backend_ is set whenever it returns. The constructor opens nothing: unless Open or UseBackend
 * ran earlier, the first PlayOneShot opens the device through backend().
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/mixer_audio_backend.h"
#include "engine/core/log.h"

namespace engine {

AudioSystem::AudioSystem(World& world) { (void)world; }

AudioSystem::~AudioSystem() = default;

void AudioSystem::Open(const AudioOptions& options) {
  backend_.reset();  // SDL_mixer is one global device: close the old one before opening again
  if (options.silent) {
    backend_ = std::make_unique<SilentAudioBackend>();
    return;
  }
  std::string error;
  if (auto mixer = MixerAudioBackend::Open(options.driver, error)) {
    backend_ = std::move(mixer);
    return;
  }
  const std::string reason = "Audio: no sound device opens (" + error + ")";
  if (!options.fallbackDriver.empty()) {
    std::string fallbackError;
    if (auto mixer = MixerAudioBackend::Open(options.fallbackDriver, fallbackError)) {
      Log(reason + "; playing through SDL's " + options.fallbackDriver + " audio driver");
      backend_ = std::move(mixer);
      return;
    }
    Log(reason + ", nor the " + options.fallbackDriver + " driver (" + fallbackError + "); sounds are off");
  } else {
    Log(reason + "; sounds are off");
  }
  backend_ = std::make_unique<SilentAudioBackend>();
}

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
  backend_.reset();
  backend_ = std::move(backend);
}

AudioBackend& AudioSystem::backend() {
  // Also covers UseBackend having been given null: the next call then opens the default backend
  // before the dereference.
  if (!backend_) Open();
  return *backend_;
}

void AudioSystem::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) {
  backend().PlayOneShot(clip, volume);
}

}  // namespace engine
