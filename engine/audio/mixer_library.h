#pragma once
// SDL2_mixer's functions and the few of SDL2's that open its audio device, found when the first
// sound device opens rather than when the program starts: SDL2, SDL2_mixer and the libraries they
// link (some seventy) cost milliseconds at every start, and a headless run never plays a sound.
// SDL2's functions are looked up through SDL2_mixer, which links it. The browser build links both
// as usual.

#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

namespace engine {

struct MixerLibrary {
  decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&::Mix_PlayChannel) PlayChannel = nullptr;
  decltype(&::Mix_Volume) Volume = nullptr;

  decltype(&::SDL_SetHintWithPriority) SetHintWithPriority = nullptr;
  decltype(&::SDL_ResetHint) ResetHint = nullptr;
  decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&::SDL_GetError) GetError = nullptr;
  decltype(&::SDL_GetCurrentAudioDriver) GetCurrentAudioDriver = nullptr;
  decltype(&::SDL_RWFromConstMem) RWFromConstMem = nullptr;

  // The library, loaded on first use; null, with `error` saying why, when it cannot be loaded.
  static const MixerLibrary* Get(std::string& error);
};

}  // namespace engine
