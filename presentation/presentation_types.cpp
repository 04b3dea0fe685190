/*
 * Describes five component types to the type registry, pairing string names with member pointers.
 * The strings are separate from the C++ names, so renaming a member leaves its registered name as
 * it was. Members not listed here stay unknown to the registry.
 */
#include "presentation/presentation_types.h"

#include "presentation/audio_manager.h"
#include "presentation/confetti_burst.h"
#include "presentation/destroy_off_camera.h"
#include "presentation/loss_feedback.h"
#include "presentation/rising_text.h"

namespace presentation {

void RegisterPresentationTypes(engine::TypeRegistry& registry) {
  // The one type here that registers methods as well as fields.
  registry.Register<AudioManager>("AudioManager")
      .Field("tapSoundLeft", &AudioManager::tapSoundLeft)
      .Field("tapSoundRight", &AudioManager::tapSoundRight)
      .Field("explosionSound", &AudioManager::explosionSound)
      .Field("stackUpSound", &AudioManager::stackUpSound)
      .Field("stackDownSound", &AudioManager::stackDownSound)
      .Field("soundOn", &AudioManager::soundOn)
      .Field("vibrate", &AudioManager::vibrate)
      .Method("PlayLeftSound", &AudioManager::PlayLeftSound)
      .Method("PlayRightSound", &AudioManager::PlayRightSound)
      .Method("PlayExplosionSound", &AudioManager::PlayExplosionSound)
      .Method("PlayStackUpSound", &AudioManager::PlayStackUpSound)
      .Method("PlayStackDownSound", &AudioManager::PlayStackDownSound);
  // Only the tuning values are listed; Play and Stop are left to direct C++ calls.
  registry.Register<LossFeedback>("LossFeedback")
      .Field("flashColor", &LossFeedback::flashColor)
      .Field("flashSeconds", &LossFeedback::flashSeconds)
      .Field("shakeSeconds", &LossFeedback::shakeSeconds)
      .Field("shakeAmplitude", &LossFeedback::shakeAmplitude);
  // The sign and count are not registered, only the timing and the height.
  registry.Register<RisingText>("RisingText").Field("lifetime", &RisingText::lifetime).Field("rise", &RisingText::rise);
  // These are the same ten settings that the copy constructor carries over, so a new one belongs
  // in both places.
  registry.Register<ConfettiBurst>("ConfettiBurst")
      .Field("pieceCount", &ConfettiBurst::pieceCount)
      .Field("pieceSize", &ConfettiBurst::pieceSize)
      .Field("speed", &ConfettiBurst::speed)
      .Field("upwardBias", &ConfettiBurst::upwardBias)
      .Field("gravity", &ConfettiBurst::gravity)
      .Field("drag", &ConfettiBurst::drag)
      .Field("lifetime", &ConfettiBurst::lifetime)
      .Field("fadeTime", &ConfettiBurst::fadeTime)
      .Field("seed", &ConfettiBurst::seed)
      .Field("colors", &ConfettiBurst::colors);
  // No fields: its one public handle, gm, is looked up in Awake.
  registry.Register<DestroyOffCamera>("DestroyOffCamera");
}

}  // namespace presentation
