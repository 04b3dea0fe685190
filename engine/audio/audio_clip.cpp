#include "engine/audio/audio_clip.h"

#include <stdexcept>

#include "engine/audio/wav_format.h"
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
  // Only checked and measured here, without SDL (a run without a sound device loads no audio
  // library): the backends decode the bytes into their own format.
  WavFormat format;
  try {
    format = ReadWavFormat(bytes);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error("Sound file '" + name + "' is not a WAV file that can be played: " + error.what());
  }
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = std::move(name);
  clip->bytes_ = std::move(bytes);
  clip->sampleRate_ = format.sampleRate;
  clip->channels_ = format.channels;
  clip->lengthSeconds_ = static_cast<float>(format.frames) / static_cast<float>(format.sampleRate);
  return clip;
}

}  // namespace engine
