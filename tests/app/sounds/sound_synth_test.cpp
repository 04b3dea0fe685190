// The committed clips are exactly what the generator writes, and the audio piece accepts them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/sounds/sound_synth.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/asset_ref.h"

namespace {

// Each effect in kEffects is generated in memory and compared with the clip stored under the
// content directory. The ASSERT on size comes before the byte comparisons because they index both
// buffers by the committed length. The generated bytes, not the stored ones, are then parsed as a
// clip and checked for one channel, the expected rate and a length between 0.05 and 1 second.
TEST(SoundSynthTest, CommittedClipsMatchTheGeneratorAndLoadAsShortMonoClips) {
  for (const auto& effect : sounds::kEffects) {
    const std::string path = engine::Assets::ContentDirectory() + "/sounds/" + effect.name + ".wav";
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    const std::vector<std::uint8_t> committed{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto generated = sounds::WavBytes(effect.make());
    // The header exactly; each sample to within one step, so another compiler's rounding passes.
    ASSERT_EQ(committed.size(), generated.size()) << path << " differs from what slicerun-sounds writes: run it again";
    EXPECT_TRUE(std::equal(committed.begin(), committed.begin() + 44, generated.begin())) << path;
    int worst = 0;
    for (std::size_t i = 44; i + 1 < committed.size(); i += 2) {
      const auto sample = [](const std::vector<std::uint8_t>& bytes, std::size_t at) {
        // The low byte comes first, and the narrowing to 16 bits restores the sign: FF FF joins to
        // 65535 and becomes -1. Without it, samples 0 and -1 would seem 65535 steps apart.
        return static_cast<int>(static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8)));
      };
      worst = std::max(worst, std::abs(sample(committed, i) - sample(generated, i)));
    }
    EXPECT_LE(worst, 1) << path << " differs from what slicerun-sounds writes: run it again";

    const auto clip = engine::AudioClip::FromWavBytes(effect.name, generated);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleRate(), sounds::kSampleRate);
    EXPECT_GT(clip->length(), 0.05f) << effect.name;
    EXPECT_LT(clip->length(), 1.0f) << effect.name;
  }
}

}  // namespace
