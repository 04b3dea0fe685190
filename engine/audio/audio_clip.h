#pragma once
// A sound: the bytes of a WAV file from content/ (sounds/*.wav), checked when it is loaded.
// Clips are assets, shared through AssetRef<AudioClip> (`engine::Assets` loads them by path,
// once per path). A clip holds no device resource: each audio backend converts it to its own
// output format the first time it plays it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // Reads and checks a WAV file (an absolute path, or one relative to the content folder).
  // Throws std::runtime_error naming the file when it cannot be read or is not a WAV file.
  static std::shared_ptr<AudioClip> Load(const std::string& path);
  // Checks WAV bytes held in memory; `name` is used in messages.
  static std::shared_ptr<AudioClip> FromWavBytes(std::string name, std::vector<std::uint8_t> bytes);

  const std::string& name() const { return name_; }
  const std::vector<std::uint8_t>& wavBytes() const { return bytes_; }
  int sampleRate() const { return sampleRate_; }  // frames per second
  int channels() const { return channels_; }
  float length() const { return lengthSeconds_; }  // seconds

 private:
  AudioClip() = default;

  std::string name_;
  std::vector<std::uint8_t> bytes_;
  int sampleRate_ = 0;
  int channels_ = 0;
  float lengthSeconds_ = 0.0f;
};

}  // namespace engine
