/*
 * Writes the 44-byte header field by field, then the samples, frame by frame with the same value
 * for each channel. Numbers are copied as they lie in memory, which matches WAV's byte order on
 * little-endian machines.
 */
#pragma once
// Builds small WAV files in memory: 16-bit PCM sine tones.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace audiotest {

inline std::vector<std::uint8_t> SineWav(int sampleRate, int channels, float seconds, float hertz = 440.0f) {
  // The cast drops a part frame: 22050 Hz for 0.5 s gives 11025 frames, in stereo 44100 data
  // bytes.
  const int frames = static_cast<int>(sampleRate * seconds);
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * channels * 2);
  std::vector<std::uint8_t> bytes;
  auto put = [&](const void* data, std::size_t size) {
    const auto* begin = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), begin, begin + size);
  };
  auto put32 = [&](std::uint32_t value) { put(&value, 4); };
  auto put16 = [&](std::uint16_t value) { put(&value, 2); };
  put("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
  put32(36 + dataBytes);
  put("WAVEfmt ", 8);
  put32(16);
  put16(1);  // PCM
  put16(static_cast<std::uint16_t>(channels));
  put32(static_cast<std::uint32_t>(sampleRate));
  put32(static_cast<std::uint32_t>(sampleRate * channels * 2));
  put16(static_cast<std::uint16_t>(channels * 2));
  put16(16);
  put("data", 4);
  put32(dataBytes);
  for (int frame = 0; frame < frames; ++frame) {
    const auto sample = static_cast<std::int16_t>(8000.0 * std::sin(2.0 * M_PI * hertz * frame / sampleRate));
    for (int channel = 0; channel < channels; ++channel) put16(static_cast<std::uint16_t>(sample));
  }
  return bytes;
}

}  // namespace audiotest
