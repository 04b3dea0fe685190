#pragma once
// The game's one sound-and-haptics service. Gameplay code never plays sounds itself: it calls one
// of the named operations below, each of which plays its clip once (when `soundOn`) as an
// overlapping one-shot on the AudioSource of the same object, then asks for a vibration of a
// fixed length (when `vibrate`).
//
// Lifetime: the first AudioManager to wake publishes itself in `Instance` and keeps its object
// across scene loads; any later one (a reloaded scene's copy) destroys its own object when it
// wakes. `Instance` reads null once the service is gone (its world was torn down).

#include <cstdint>

#include "engine/audio/audio.h"
#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace presentation {

class AudioManager : public engine::Component {
 public:
  static engine::Handle<AudioManager> Instance;

  engine::Handle<engine::AudioSource> audioSource;  // taken from the same object when it wakes
  engine::AssetRef<engine::AudioClip> tapSoundLeft;
  engine::AssetRef<engine::AudioClip> tapSoundRight;
  engine::AssetRef<engine::AudioClip> explosionSound;
  engine::AssetRef<engine::AudioClip> stackUpSound;
  engine::AssetRef<engine::AudioClip> stackDownSound;
  bool soundOn = false;
  bool vibrate = false;

  void Awake() override;

  void PlayLeftSound();       // tapSoundLeft, then 15 ms
  void PlayRightSound();      // tapSoundRight, then 30 ms
  void PlayExplosionSound();  // explosionSound, then 12 ms
  void PlayStackUpSound();    // stackUpSound, then 12 ms
  void PlayStackDownSound();  // stackDownSound, then 12 ms
  // Vibrates for `duration` milliseconds when `vibrate` is on; otherwise does nothing.
  void Vibrate(int duration);

 private:
  void Play(const engine::AssetRef<engine::AudioClip>& clip, int vibrationMilliseconds);
};

}  // namespace presentation
