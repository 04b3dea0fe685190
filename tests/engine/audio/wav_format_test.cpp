// The WAV reader that checks and measures sound clips without SDL: what plays is measured, and
// each kind of broken file gets its own reason.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/audio/wav_format.h"
#include "tests/engine/audio/wav.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 16-bit PCM file: the fmt chunk's body starts at byte 20, the data chunk at 36.
Bytes Tone() { return audiotest::SineWav(22050, 2, 0.5f); }
void Put16(Bytes& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

TEST(WavFormat, MeasuresPcmAndFloatFilesAndWholeFramesOfACutDataChunk) {
  const engine::WavFormat tone = engine::ReadWavFormat(Tone());
  EXPECT_EQ(tone.sampleRate, 22050);
  EXPECT_EQ(tone.channels, 2);
  EXPECT_EQ(tone.bitsPerSample, 16);
  EXPECT_EQ(tone.frames, 11025u);

  Bytes cut = Tone();
  cut.resize(44 + 4 * 100 + 3);  // 100 frames of 4 bytes and part of the next
  EXPECT_EQ(engine::ReadWavFormat(cut).frames, 100u);

  Bytes floating = Tone();  // the same bytes read as mono 32-bit float
  Put16(floating, 20, 3);
  Put16(floating, 22, 1);
  Put16(floating, 34, 32);
  EXPECT_EQ(engine::ReadWavFormat(floating).frames, 11025u);

  Bytes chunkBeforeFormat = Tone();  // an unknown chunk is skipped
  const Bytes list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  chunkBeforeFormat.insert(chunkBeforeFormat.begin() + 12, list.begin(), list.end());
  EXPECT_EQ(engine::ReadWavFormat(chunkBeforeFormat).frames, 11025u) << "the odd chunk's padding byte";
}

TEST(WavFormat, EachBrokenFileIsRefusedWithItsReason) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* reason;
  };
  const Case cases[] = {
      {"text", [](Bytes& b) { b = {'h', 'e', 'l', 'l', 'o'}; }, "no RIFF WAVE header"},
      {"cut in the fmt chunk", [](Bytes& b) { b.resize(30); }, "fmt chunk is cut short"},
      {"cut before the data chunk", [](Bytes& b) { b.resize(36); }, "no data chunk"},
      {"ADPCM", [](Bytes& b) { Put16(b, 20, 2); }, "neither integer PCM nor float"},
      {"12-bit PCM", [](Bytes& b) { Put16(b, 34, 12); }, "neither integer PCM nor float"},
      {"no channels", [](Bytes& b) { Put16(b, 22, 0); }, "0 channels"},
      {"a sample rate of 0", [](Bytes& b) { b[24] = b[25] = b[26] = b[27] = 0; }, "sample rate of 0"},
      {"no fmt chunk", [](Bytes& b) { b[12] = 'x'; }, "data chunk comes before the fmt chunk"},
  };
  for (const Case& c : cases) {
    Bytes bytes = Tone();
    c.damage(bytes);
    try {
      engine::ReadWavFormat(bytes);
      ADD_FAILURE() << c.what << " was read";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << c.what << ": " << error.what();
    }
  }
}

}  // namespace
