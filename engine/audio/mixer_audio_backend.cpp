/*
 * Plays one-shots through SDL2_mixer's function table. Open starts SDL audio, then the mixer
 * device, undoing the first if the second fails, and creates the object only after both succeed,
 * so the destructor has both to close. PlayOneShot gets the clip's converted chunk from ChunkFor,
 * which caches by clip address, and starts it on a free channel.
 */
#include "engine/audio/mixer_audio_backend.h"

#include <algorithm>
#include <stdexcept>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/mixer_library.h"


namespace engine {

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(const std::string& driver, std::string& error) {
  const MixerLibrary* mixer = MixerLibrary::Get(error);
  if (!mixer) return nullptr;
  // The hint overrides SDL_AUDIODRIVER only while this device opens; an empty driver leaves SDL's
  // usual choice alone.
  if (!driver.empty()) mixer->SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
  const int initResult = mixer->InitSubSystem(SDL_INIT_AUDIO);
  if (!driver.empty()) mixer->ResetHint(SDL_HINT_AUDIODRIVER);
  if (initResult != 0) {
    error = mixer->GetError();
    return nullptr;
  }
  if (mixer->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = mixer->GetError();
    mixer->QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  mixer->AllocateChannels(kChannels);
  auto backend = std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
  backend->mixer_ = mixer;
  const char* current = mixer->GetCurrentAudioDriver();
  backend->driver_ = current ? current : "unknown driver";
  return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
  // Playback stops before the chunks it reads are freed, and the chunks go while the mixer is
  // still open.
  mixer_->HaltChannel(-1);
  for (auto& [clip, cached] : chunks_) mixer_->FreeChunk(cached.chunk);
  mixer_->CloseAudio();
  mixer_->QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
  auto found = chunks_.find(clip.get());
  if (found != chunks_.end()) {
    if (found->second.clip.lock() == clip) return found->second.chunk;
    mixer_->FreeChunk(found->second.chunk);
    chunks_.erase(found);
  }
  const auto& bytes = clip->wavBytes();
  // The stream reads the clip's bytes in place, without a copy; the 1 passed to LoadWAV_RW makes
  // it close the stream, even when the load fails.
  SDL_RWops* stream = mixer_->RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  Mix_Chunk* chunk = stream ? mixer_->LoadWAV_RW(stream, 1) : nullptr;
  if (!chunk) throw std::runtime_error("Sound '" + clip->name() + "' cannot be converted for playback: " + mixer_->GetError());
  chunks_[clip.get()] = CachedChunk{clip, chunk};
  return chunk;
}

void MixerAudioBackend::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) {
  Mix_Chunk* chunk = ChunkFor(clip);
  const int channel = mixer_->PlayChannel(-1, chunk, 0);
  if (channel < 0) return;  // every channel busy: this one-shot is dropped, as on any mixer
  // The channel is known only once PlayChannel has picked it, so its volume is set afterwards,
  // replacing what an earlier sound left there. Adding 0.5 rounds to the nearest step: with a
  // maximum of 128, a volume of 0.3 gives 38.9, cut to 38.
  mixer_->Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

}  // namespace engine
