// The sound-and-haptics service: which clip each operation plays, how long it vibrates, the two
// switches, and one service across scene loads.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/services/vibration.h"
#include "presentation/audio_manager.h"

namespace {

using presentation::AudioManager;

// A tiny valid WAV (16-bit mono, 8 frames of silence) named after the clip it stands for.
engine::AssetRef<engine::AudioClip> Clip(const std::string& name) {
  std::vector<std::uint8_t> bytes;
  // Writes the lowest byte first, as the WAV format wants, whatever the byte order of the machine:
  // 16 becomes the bytes 16, 0, 0, 0.
  auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
  auto put16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
  // Copies exactly four characters and no terminator, so a tag must be four long. That is why "fmt
  // " has a space at its end.
  auto tag = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
  // 8 frames of one 16-bit sample take 8 * 2 = 16 bytes. The same count goes into the RIFF size,
  // the data header and the padding, and the three must agree for the clip to be valid.
  const std::uint32_t dataBytes = 16;
  tag("RIFF"); put32(36 + dataBytes); tag("WAVE");
  // The fields depend on one another: 22050 samples a second at 2 bytes each make 44100 bytes a
  // second. Changing the rate, the channels or the sample width means changing the derived numbers
  // too.
  tag("fmt "); put32(16); put16(1); put16(1); put32(22050); put32(44100); put16(2); put16(16);
  tag("data"); put32(dataBytes); bytes.resize(bytes.size() + dataBytes, 0);
  engine::AssetRef<engine::AudioClip> ref;
  // The path is only a label here; the sound itself comes from the bytes built above, so no file
  // is needed.
  ref.path = "sounds/" + name + ".wav";
  ref.asset = engine::AudioClip::FromWavBytes(name, std::move(bytes));
  return ref;
}

class AudioManagerTest : public ::testing::Test {
 protected:
  AudioManagerTest() {
    world.SetFixedFrameTime(1.0f / 60.0f);
    auto backend = std::make_unique<engine::RecordingAudioBackend>();
    // The raw pointer is taken before the ownership moves to the audio system. It stays good only
    // as long as that system keeps this backend.
    sounds = backend.get();
    engine::Audio().UseBackend(std::move(backend));
  }

  AudioManager* MakeService(bool soundOn, bool vibrate) {
    // The batch spans the whole setup, so that the service comes to life when its source, clips
    // and switches are in place and not halfway through.
    engine::World::LifecycleBatch batch(world);
    engine::GameObject* object = world.CreateObject("AudioManager");
    object->AddComponent<engine::AudioSource>();
    auto* service = object->AddComponent<AudioManager>();
    service->tapSoundLeft = Clip("tap_left");
    service->tapSoundRight = Clip("tap_right");
    service->explosionSound = Clip("explosion");
    service->stackUpSound = Clip("stack_up");
    service->stackDownSound = Clip("stack_down");
    service->soundOn = soundOn;
    service->vibrate = vibrate;
    return service;
  }

  std::vector<std::string> Played() const {
    std::vector<std::string> names;
    for (const auto& play : sounds->plays) names.push_back(play.clipName);
    return names;
  }

  engine::World world;
  engine::RecordingAudioBackend* sounds = nullptr;
  engine::RecordingVibration vibration;
};

struct Operation {
  const char* name;
  // A member pointer lets the tests run through the operations in a loop, calling each one on
  // whichever service the test has made.
  void (AudioManager::*call)();
  const char* clip;
  std::int64_t milliseconds;
};
const Operation kOperations[] = {
    {"PlayLeftSound", &AudioManager::PlayLeftSound, "tap_left", 15},
    {"PlayRightSound", &AudioManager::PlayRightSound, "tap_right", 30},
    {"PlayExplosionSound", &AudioManager::PlayExplosionSound, "explosion", 12},
    {"PlayStackUpSound", &AudioManager::PlayStackUpSound, "stack_up", 12},
    {"PlayStackDownSound", &AudioManager::PlayStackDownSound, "stack_down", 12},
};

TEST_F(AudioManagerTest, EachOperationPlaysItsClipAndVibratesItsLength) {
  AudioManager* service = MakeService(true, true);
  for (const Operation& operation : kOperations) {
    // Both recorders are emptied before each call, so the comparisons with one-element lists also
    // catch an operation that plays or vibrates twice.
    sounds->plays.clear();
    vibration.Clear();
    (service->*operation.call)();
    EXPECT_EQ(Played(), std::vector<std::string>{operation.clip}) << operation.name;
    EXPECT_EQ(vibration.requests(), std::vector<std::int64_t>{operation.milliseconds}) << operation.name;
  }
  // One-shots overlap: a second sound does not stop the first.
  sounds->plays.clear();
  service->PlayLeftSound();
  service->PlayLeftSound();
  EXPECT_EQ(Played().size(), 2u);
}

TEST_F(AudioManagerTest, SwitchesGovernSoundAndVibrationSeparately) {
  AudioManager* silent = MakeService(false, true);
  silent->PlayRightSound();
  EXPECT_TRUE(Played().empty());
  EXPECT_EQ(vibration.requests(), std::vector<std::int64_t>{30});

  vibration.Clear();
  // The switches are flipped on a service that is already running, and the next call must follow
  // them. Vibrate(20), the direct request, has to obey the switch as well.
  silent->vibrate = false;
  silent->soundOn = true;
  for (const Operation& operation : kOperations) (silent->*operation.call)();
  silent->Vibrate(20);
  // One play for each of the five operations; the direct Vibrate call adds no sound.
  EXPECT_EQ(Played().size(), 5u);
  EXPECT_TRUE(vibration.requests().empty());
  // The lava finale asks the vibration facility directly, past the switch.
  engine::Vibration::Vibrate(15);
  EXPECT_EQ(vibration.requests(), std::vector<std::int64_t>{15});
}

TEST_F(AudioManagerTest, TheFirstServiceOutlivesSceneLoadsAndLaterCopiesRemoveThemselves) {
  AudioManager* first = MakeService(true, false);
  EXPECT_EQ(AudioManager::Instance.get(), first);
  engine::Handle<engine::GameObject> firstObject(&first->gameObject());

  // A reloaded scene brings its own copy; the scene it came from is unloaded.
  world.SetActiveScene(1);
  engine::Handle<AudioManager> copy = MakeService(false, false);
  // Taken before the frame runs, since the copy may no longer be asked for its object afterwards.
  // The handle turns false when the object is destroyed.
  engine::Handle<engine::GameObject> copyObject(&copy->gameObject());
  world.Frame();
  EXPECT_FALSE(copyObject);
  world.UnloadScene(0);
  // With both scenes unloaded, anything still tied to either of them is gone, so the first service
  // can only survive by having been kept apart from its scene.
  world.UnloadScene(1);
  ASSERT_TRUE(firstObject);
  EXPECT_EQ(AudioManager::Instance.get(), first);
  EXPECT_EQ(first->audioSource.get(), first->GetComponent<engine::AudioSource>());
  // The copy had its sound switched off. That the first service still plays shows that it keeps
  // its own switches and its own audio source.
  first->PlayLeftSound();
  EXPECT_EQ(Played(), std::vector<std::string>{"tap_left"});
}

}  // namespace
