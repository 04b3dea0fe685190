/*
 * Checks sound from the driver up to the clip file. The AudioSystem tests ask for drivers that do
 * not exist and follow the fallback to the dummy driver and then to silence. The AudioSource test
 * swaps in a recording backend, so that each accepted play can be read back with its volume. The
 * clip tests write WAV files to a temporary folder and load them through the asset cache, which is
 * shared by the process and so is cleared after each test.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/mixer_audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "tests/engine/audio/wav.h"

namespace {

using engine::AudioClip;
using engine::AudioOptions;
using engine::AudioSource;
using engine::AudioSystem;

// The default of 5 seconds is long enough that a clip is still playing when a test counts the busy
// channels right after starting it.
std::shared_ptr<const AudioClip> Tone(const char* name, float seconds = 5.0f) {
  return AudioClip::FromWavBytes(name, audiotest::SineWav(22050, 1, seconds));
}

TEST(AudioSystem, FallsBackToTheDummyDriverWithOneLogLineAndMixesOverlappingSounds) {
  engine::World world;
  engine::RecordingLog log;
  auto& audio = world.GetSystem<AudioSystem>();
  audio.Open(AudioOptions{.driver = "no-such-driver"});

  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("dummy")) << log.lines()[0];
  EXPECT_EQ(audio.backend().description(), "SDL_mixer (dummy)");

  auto clip = Tone("sounds/tone.wav");
  audio.PlayOneShot(clip, 1.0f);
  audio.PlayOneShot(clip, 0.5f);
  // With -1, SDL_mixer returns the number of channels playing, so 2 means each one-shot got a
  // channel of its own.
  EXPECT_EQ(Mix_Playing(-1), 2) << "a second one-shot must not stop the first";
}

TEST(AudioSystem, GoesSilentWhenNoDriverOpensAndTheGameGoesOn) {
  engine::World world;
  engine::RecordingLog log;
  auto& audio = world.GetSystem<AudioSystem>();
  audio.Open(AudioOptions{.driver = "no-such-driver", .fallbackDriver = "no-such-fallback"});

  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("sounds are off")) << log.lines()[0];
  EXPECT_EQ(audio.backend().description(), "silent");

  auto* source = world.CreateObject("Speaker")->AddComponent<AudioSource>();
  source->PlayOneShot(Tone("sounds/tone.wav"));
  world.Frame();
  // Still the one line from Open: neither the play nor the frame may log again while sounds are
  // off.
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST(AudioSource, PlaysOneShotsAtItsVolumeAndRefusesWhatCannotPlay) {
  engine::World world;
  auto recording = std::make_unique<engine::RecordingAudioBackend>();
  // Taken before the backend is moved into the system; the move hands over the pointer, not the
  // object, so this address stays good while the system keeps the backend.
  auto* plays = &recording->plays;
  world.GetSystem<AudioSystem>().UseBackend(std::move(recording));
  engine::GameObject* object = world.CreateObject("Speaker");
  auto* source = object->AddComponent<AudioSource>();
  source->volume = 0.5f;
  auto clip = Tone("sounds/stack_up.wav");

  source->PlayOneShot(clip);
  source->PlayOneShot(clip, 0.5f);
  ASSERT_EQ(plays->size(), 2u);
  EXPECT_EQ((*plays)[0].clipName, "sounds/stack_up.wav");
  EXPECT_FLOAT_EQ((*plays)[0].volume, 0.5f);
  // The source's volume and the call's scale multiply: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ((*plays)[1].volume, 0.25f);

  engine::RecordingLog log;
  source->mute = true;
  source->PlayOneShot(clip);
  source->mute = false;
  source->PlayOneShot(std::shared_ptr<const AudioClip>());
  source->PlayOneShot(engine::AssetRef<AudioClip>{});
  object->SetActive(false);
  source->PlayOneShot(clip);
  EXPECT_EQ(plays->size(), 2u);
  // Four calls were refused but three lines are expected, so one refusal has to stay quiet.
  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_TRUE(log.Contains("no clip"));
  EXPECT_TRUE(log.Contains("inactive"));
}

class AudioClipFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterAudioTypes(engine::TypeRegistry::Global());
    // The process id keeps test processes running at the same time out of each other's folder.
    directory_ = std::filesystem::temp_directory_path() / ("slicerun_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override {
    engine::Assets::ClearCache();
    std::filesystem::remove_all(directory_);
  }
  std::string Write(const char* name, const std::vector<std::uint8_t>& bytes) {
    const auto path = directory_ / name;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  std::filesystem::path directory_;
};

TEST_F(AudioClipFiles, LoadsWavFilesThroughTheAssetsAndNamesTheFileWhenOneIsBad) {
  const std::string good = Write("good.wav", audiotest::SineWav(44100, 2, 0.25f));
  auto clip = engine::Assets::Load<AudioClip>(good);
  EXPECT_EQ(clip->sampleRate(), 44100);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_NEAR(clip->length(), 0.25f, 1e-3f);
  EXPECT_EQ(engine::Assets::Load<AudioClip>(good), clip) << "one clip per path";

  auto truncated = audiotest::SineWav(44100, 1, 0.1f);
  // The header is 44 bytes long and its fmt body covers bytes 20 to 35, so 30 bytes end inside
  // that body.
  truncated.resize(30);
  const std::string cases[] = {Write("truncated.wav", truncated), Write("text.wav", {'h', 'e', 'l', 'l', 'o'}),
                               (directory_ / "missing.wav").string()};
  for (const std::string& path : cases) {
    try {
      engine::Assets::Load<AudioClip>(path);
      ADD_FAILURE() << path << " loaded";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
  }
}

}  // namespace
