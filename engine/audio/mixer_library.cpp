/*
 * Fills one table of SDL2 and SDL2_mixer function pointers the first time Get is called and
 * returns that same table afterwards. The browser build takes the addresses directly; other builds
 * open the shared library and look up each name. The outcome is kept in statics, so a failed load
 * is not retried and later calls report the same message.
 */
#include "engine/audio/mixer_library.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace engine {

const MixerLibrary* MixerLibrary::Get(std::string& error) {
  static MixerLibrary library;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
#ifdef __EMSCRIPTEN__
    // Aggregate initialization goes by position: this order must match the order of the members in
    // MixerLibrary.
    library = {&::Mix_OpenAudio, &::Mix_AllocateChannels, &::Mix_CloseAudio, &::Mix_FreeChunk,
               &::Mix_HaltChannel, &::Mix_LoadWAV_RW, &::Mix_PlayChannel, &::Mix_Volume,
               &::SDL_SetHintWithPriority, &::SDL_ResetHint, &::SDL_InitSubSystem, &::SDL_QuitSubSystem,
               &::SDL_GetError, &::SDL_GetCurrentAudioDriver, &::SDL_RWFromConstMem};
#else
    void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* reason = dlerror();
      failure = std::string("cannot load SDL2_mixer (libSDL2_mixer-2.0.so.0): ") + (reason ? reason : "unknown reason");
    } else {
      // Casts the address from dlsym to the type of the member passed in. The first missing name
      // is the one reported, though the remaining lookups still run.
      auto find = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        if (!function && failure.empty()) failure = std::string("SDL2_mixer (or the SDL2 it links) has no ") + name;
      };
      find(library.OpenAudio, "Mix_OpenAudio");
      find(library.AllocateChannels, "Mix_AllocateChannels");
      find(library.CloseAudio, "Mix_CloseAudio");
      find(library.FreeChunk, "Mix_FreeChunk");
      find(library.HaltChannel, "Mix_HaltChannel");
      find(library.LoadWAV_RW, "Mix_LoadWAV_RW");
      find(library.PlayChannel, "Mix_PlayChannel");
      find(library.Volume, "Mix_Volume");
      // dlsym searches the libraries SDL2_mixer links as well: SDL2's functions come from there.
      find(library.SetHintWithPriority, "SDL_SetHintWithPriority");
      find(library.ResetHint, "SDL_ResetHint");
      find(library.InitSubSystem, "SDL_InitSubSystem");
      find(library.QuitSubSystem, "SDL_QuitSubSystem");
      find(library.GetError, "SDL_GetError");
      find(library.GetCurrentAudioDriver, "SDL_GetCurrentAudioDriver");
      find(library.RWFromConstMem, "SDL_RWFromConstMem");
    }
#endif
  }
  // A single missing function fails the whole library, so callers need not test the pointers one
  // by one.
  if (!failure.empty()) {
    error = failure;
    return nullptr;
  }
  return &library;
}

}  // namespace engine
