#pragma once
// The world's sound output. It owns one backend, chosen when the first sound plays (or when Open
// or UseBackend is called): SDL_mixer on the sound device; when no device opens, SDL_mixer on
// SDL's dummy driver; when that fails too, silence. A fallback writes one log line and the game
// goes on; nothing the game can observe differs between the backends.

#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/core/world.h"

namespace engine {

struct AudioOptions {
  bool silent = false;                 // skip the devices (headless runs)
  std::string driver;                  // SDL audio driver to try first; empty: SDL's choice
  std::string fallbackDriver = "dummy";  // tried when the first one fails; empty: none
};

class AudioSystem : public WorldSystem {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  // Chooses the backend now (replacing any earlier one).
  void Open(const AudioOptions& options = {});
  // Installs a backend of the caller's choice (tests use RecordingAudioBackend).
  void UseBackend(std::unique_ptr<AudioBackend> backend);
  // The backend in use, opened with default options if none was chosen yet.
  AudioBackend& backend();
  bool isOpen() const { return backend_ != nullptr; }

  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume);

 private:
  std::unique_ptr<AudioBackend> backend_;
};

// The current world's audio system.
inline AudioSystem& Audio() { return World::Current().GetSystem<AudioSystem>(); }

}  // namespace engine
