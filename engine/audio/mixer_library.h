#pragma once
// SDL2_mixer's functions, found when the first sound device opens rather than when the program
// starts: the library and the decoders it links (about twenty-five shared libraries) cost
// milliseconds at every start, and a headless run never plays a sound. The browser build links
// it as usual.

#include <string>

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

  // The library, loaded on first use; null, with `error` saying why, when it cannot be loaded.
  static const MixerLibrary* Get(std::string& error);
};

}  // namespace engine
