#pragma once
// Sounds through SDL2_mixer: every one-shot takes a free mixing channel, so clips overlap.
// A clip is converted to the device's format the first time it plays and kept until the backend
// closes (or the clip is freed).

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;

namespace engine {

struct MixerLibrary;

class MixerAudioBackend : public AudioBackend {
 public:
  // Opens SDL audio and the mixer on `driver` (empty: SDL's own choice, which honours
  // SDL_AUDIODRIVER). Returns null and sets `error` when no device opens or SDL2_mixer cannot be
  // loaded (it is loaded here, on first use: see mixer_library.h).
  static std::unique_ptr<MixerAudioBackend> Open(const std::string& driver, std::string& error);
  ~MixerAudioBackend() override;
  MixerAudioBackend(const MixerAudioBackend&) = delete;
  MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) override;
  std::string description() const override { return "SDL_mixer (" + driver_ + ")"; }

  static constexpr int kChannels = 32;  // sounds that can play at once; more are dropped

 private:
  MixerAudioBackend() = default;
  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);

  struct CachedChunk {
    std::weak_ptr<const AudioClip> clip;  // tells a freed clip from a new one at the same address
    Mix_Chunk* chunk = nullptr;
  };
  std::unordered_map<const AudioClip*, CachedChunk> chunks_;
  std::string driver_;
  const MixerLibrary* mixer_ = nullptr;  // SDL2_mixer's functions (mixer_library.h)
};

}  // namespace engine
