#pragma once
// A sound player on a game object. PlayOneShot starts a clip once and never stops what is still
// playing, so one source plays any number of overlapping sounds.

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/asset_ref.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  float volume = 1.0f;  // 0..1, multiplies every one-shot's own volume
  bool mute = false;

  // Plays `clip` once at volume × volumeScale. A missing clip, or a source that is disabled or on
  // an inactive object, plays nothing and logs one line saying why.
  void PlayOneShot(const AssetRef<AudioClip>& clip, float volumeScale = 1.0f);
  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);
};

}  // namespace engine
