/*
 * Walks the chunks of an in-memory WAV file and returns its format at the first data chunk. Each
 * chunk is a four-byte tag and a little-endian size followed by the body; chunks with other tags
 * are stepped over. The fmt chunk must come before the data, because its frame size turns the data
 * bytes into a frame count.
 */
#include "engine/audio/wav_format.h"

#include <stdexcept>
#include <string>

namespace engine {
namespace {

// Assembles the bytes lowest first, whatever the host's byte order: 44 AC 00 00 in hex gives
// 44100. There is no bounds check, so the caller must know that at + 3 is inside.
std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}
std::uint16_t Read16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
bool IsTag(const std::vector<std::uint8_t>& bytes, std::size_t at, const char* tag) {
  return bytes[at] == tag[0] && bytes[at + 1] == tag[1] && bytes[at + 2] == tag[2] && bytes[at + 3] == tag[3];
}

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

}  // namespace

WavFormat ReadWavFormat(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 12 || !IsTag(bytes, 0, "RIFF") || !IsTag(bytes, 8, "WAVE"))
    throw std::runtime_error("no RIFF WAVE header");
  WavFormat format;
  bool haveFormat = false;
  int frameBytes = 0;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint32_t size = Read32(bytes, at + 4);
    const std::size_t body = at + 8;
    // The part of the body really there: a chunk declaring 1000 bytes with 600 left gives 600. The
    // loop condition keeps the subtraction from going below zero.
    const std::size_t present = bytes.size() - body < size ? bytes.size() - body : size;
    if (IsTag(bytes, at, "fmt ")) {
      if (present < 16) throw std::runtime_error("the fmt chunk is cut short");
      std::uint16_t encoding = Read16(bytes, body);
      format.channels = Read16(bytes, body + 2);
      format.sampleRate = static_cast<int>(Read32(bytes, body + 4));
      format.bitsPerSample = Read16(bytes, body + 14);
      if (encoding == kExtensible) {
        if (present < 26) throw std::runtime_error("the extensible fmt chunk is cut short");
        encoding = Read16(bytes, body + 24);  // the sub-format's first two bytes
      }
      const int bits = format.bitsPerSample;
      const bool pcm = encoding == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      const bool floating = encoding == kFloat && (bits == 32 || bits == 64);
      if (!pcm && !floating)
        throw std::runtime_error("encoding " + std::to_string(encoding) + " at " + std::to_string(bits) +
                                 " bits is neither integer PCM nor float");
      if (format.channels < 1 || format.channels > 8)
        throw std::runtime_error(std::to_string(format.channels) + " channels (1 to 8 play)");
      // Rates of 2^31 and above become negative in the cast to int, so they are refused here along
      // with 0.
      if (format.sampleRate <= 0) throw std::runtime_error("a sample rate of 0");
      frameBytes = bits / 8 * format.channels;
      haveFormat = true;
    } else if (IsTag(bytes, at, "data")) {
      if (!haveFormat) throw std::runtime_error("the data chunk comes before the fmt chunk");
      // The division drops a partial last frame: 16-bit stereo has 4-byte frames, so 10 bytes
      // count as 2. The checks on bits and channels keep the divisor above zero.
      format.frames = present / static_cast<std::size_t>(frameBytes);
      return format;
    }
    at = body + size + (size & 1u);  // chunks are padded to an even size
  }
  throw std::runtime_error(haveFormat ? "no data chunk" : "no fmt chunk");
}

}  // namespace engine
