#pragma once
// Where sounds go. The AudioSystem owns one backend: SDL_mixer on a sound device (or on SDL's
// dummy driver), a silent one when no device opens, or a recording one in tests.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts `clip` once at `volume` (0..1), mixed over every sound still playing.
  virtual void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) = 0;
  // For logs and tests: "SDL_mixer (pulseaudio)", "silent", "recording".
  virtual std::string description() const = 0;
};

// Plays nothing.
class SilentAudioBackend : public AudioBackend {
 public:
  void PlayOneShot(const std::shared_ptr<const AudioClip>&, float) override {}
  std::string description() const override { return "silent"; }
};

// Plays nothing and remembers every call, in order, for tests.
class RecordingAudioBackend : public AudioBackend {
 public:
  struct Play {
    std::string clipName;
    float volume = 1.0f;
  };
  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) override {
    plays.push_back(Play{clip ? clip->name() : std::string(), volume});
  }
  std::string description() const override { return "recording"; }

  std::vector<Play> plays;
};

}  // namespace engine
