#pragma once
// The format of a WAV file held in memory, read without an audio library: RIFF "WAVE" with a
// "fmt " chunk of integer PCM (8, 16, 24 or 32 bits), IEEE float (32 or 64 bits), or the
// extensible form of either, and a "data" chunk. A data chunk cut short counts as far as whole
// sample frames go. Anything else throws std::runtime_error saying what
// is wrong (no RIFF header, no fmt chunk, an encoding that is not PCM or float, no data chunk).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct WavFormat {
  int sampleRate = 0;        // frames per second, above 0
  int channels = 0;          // 1 to 8
  int bitsPerSample = 0;
  std::size_t frames = 0;    // whole sample frames in the data chunk's bytes present
};

WavFormat ReadWavFormat(const std::vector<std::uint8_t>& bytes);

}  // namespace engine
