#pragma once
// Small synthesiser for the game's sound effects: each effect is a short mono buffer of samples
// in -1..1 at kSampleRate, made from tones, sweeps and noise with simple envelopes, and written
// as a 16-bit PCM WAV file. Everything is deterministic: the same code writes the same bytes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sounds {

inline constexpr int kSampleRate = 44100;

using Samples = std::vector<float>;

// The five effects the game plays.
Samples TapLeft();     // a bright, short pluck
Samples TapRight();    // a lower, rounder knock
Samples Explosion();   // a noisy burst over a falling rumble
Samples StackUp();     // a quick rising chirp
Samples StackDown();   // a quick falling chirp

// Every effect with the file name (without ".wav") it is written under in content/sounds.
struct Effect {
  const char* name;
  Samples (*make)();
};
inline constexpr Effect kEffects[] = {{"tap_left", TapLeft},   {"tap_right", TapRight}, {"explosion", Explosion},
                                      {"stack_up", StackUp},   {"stack_down", StackDown}};

// The bytes of a 16-bit mono PCM WAV file holding `samples` (clipped to -1..1).
std::vector<std::uint8_t> WavBytes(const Samples& samples);
// Writes WavBytes to `file`; throws std::runtime_error naming the file when it cannot.
void WriteWav(const std::filesystem::path& file, const Samples& samples);

}  // namespace sounds
