#include "engine/audio/audio_clip.h"

#include <stdexcept>

#include <SDL.h>

#include "engine/core/asset_ref.h"
#include "engine/core/file_read.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  const std::string resolved = Assets::ResolvePath(path);
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadWholeFileBytes(resolved, FileKind::kSound);
  } catch (const FileReadError& error) {
    throw std::runtime_error("Sound file '" + path + "' cannot be read: " + error.problem() + " (looked for " + resolved + ")");
  }
  return FromWavBytes(path, std::move(bytes));
}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(std::string name, std::vector<std::uint8_t> bytes) {
  // SDL parses the file without an audio device; the decoded samples are only used to check the
  // file and measure it, the backends decode again into their own format.
  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 sampleBytes = 0;
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!stream || !SDL_LoadWAV_RW(stream, 1, &spec, &samples, &sampleBytes))
    throw std::runtime_error("Sound file '" + name + "' is not a WAV file that can be played: " + SDL_GetError());
  SDL_FreeWAV(samples);

  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = std::move(name);
  clip->bytes_ = std::move(bytes);
  clip->sampleRate_ = spec.freq;
  clip->channels_ = spec.channels;
  const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
  if (spec.freq > 0 && frameBytes > 0)
    clip->lengthSeconds_ = static_cast<float>(sampleBytes / static_cast<Uint32>(frameBytes)) / static_cast<float>(spec.freq);
  return clip;
}

}  // namespace engine
