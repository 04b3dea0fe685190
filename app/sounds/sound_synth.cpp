#include "app/sounds/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <string_view>
#include <stdexcept>

#include "engine/core/atomic_file.h"

namespace sounds {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

int SampleCount(float seconds) { return static_cast<int>(seconds * kSampleRate); }

// A sine whose frequency glides exponentially from `from` to `to` Hz, with an attack of
// `attack` seconds and an exponential decay of time constant `decay` seconds.
Samples Sweep(float seconds, float from, float to, float attack, float decay, float level) {
  Samples out(static_cast<std::size_t>(SampleCount(seconds)));
  float phase = 0.0f;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    const float frequency = from * std::pow(to / from, t / seconds);
    phase += kTwoPi * frequency / kSampleRate;
    const float envelope = std::min(1.0f, t / attack) * std::exp(-t / decay);
    out[i] = level * envelope * std::sin(phase);
  }
  return out;
}

// White noise from a fixed linear congruential sequence, low-passed by a one-pole filter whose
// cut-off falls over time, under an exponential decay.
Samples Noise(float seconds, float startCutoff, float endCutoff, float decay, float level) {
  Samples out(static_cast<std::size_t>(SampleCount(seconds)));
  std::uint32_t state = 0x1234567u;
  float filtered = 0.0f;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    state = state * 1664525u + 1013904223u;
    const float white = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    const float cutoff = startCutoff * std::pow(endCutoff / startCutoff, t / seconds);
    const float blend = 1.0f - std::exp(-kTwoPi * cutoff / kSampleRate);
    filtered += blend * (white - filtered);
    out[i] = level * std::exp(-t / decay) * filtered;
  }
  return out;
}

Samples Mix(Samples a, const Samples& b) {
  if (a.size() < b.size()) a.resize(b.size(), 0.0f);
  for (std::size_t i = 0; i < b.size(); ++i) a[i] += b[i];
  return a;
}

// A few milliseconds of fade at the end so no clip stops with a click.
Samples FadeTail(Samples samples, float seconds = 0.004f) {
  const std::size_t fade = std::min(samples.size(), static_cast<std::size_t>(SampleCount(seconds)));
  for (std::size_t i = 0; i < fade; ++i) samples[samples.size() - 1 - i] *= static_cast<float>(i) / fade;
  return samples;
}

void Put16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xff));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>((value >> shift) & 0xff));
}
void PutTag(std::vector<std::uint8_t>& bytes, const char* tag) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

Samples TapLeft() {
  // Fundamental and an octave overtone that dies faster: a light "tick".
  return FadeTail(Mix(Sweep(0.09f, 1320.0f, 990.0f, 0.002f, 0.025f, 0.55f), Sweep(0.09f, 2640.0f, 1980.0f, 0.001f, 0.01f, 0.2f)));
}

Samples TapRight() {
  return FadeTail(Mix(Sweep(0.12f, 520.0f, 360.0f, 0.002f, 0.035f, 0.6f), Noise(0.03f, 3000.0f, 800.0f, 0.008f, 0.25f)));
}

Samples Explosion() {
  return FadeTail(Mix(Noise(0.7f, 6000.0f, 250.0f, 0.18f, 0.6f), Sweep(0.7f, 110.0f, 38.0f, 0.005f, 0.25f, 0.42f)), 0.02f);
}

Samples StackUp() { return FadeTail(Sweep(0.16f, 420.0f, 980.0f, 0.004f, 0.09f, 0.5f)); }

Samples StackDown() { return FadeTail(Sweep(0.16f, 760.0f, 300.0f, 0.004f, 0.09f, 0.5f)); }

std::vector<std::uint8_t> WavBytes(const Samples& samples) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(44 + dataBytes);
  PutTag(bytes, "RIFF");
  Put32(bytes, 36 + dataBytes);
  PutTag(bytes, "WAVE");
  PutTag(bytes, "fmt ");
  Put32(bytes, 16);                // size of the format block
  Put16(bytes, 1);                 // PCM
  Put16(bytes, 1);                 // mono
  Put32(bytes, kSampleRate);
  Put32(bytes, kSampleRate * 2);   // bytes per second
  Put16(bytes, 2);                 // bytes per frame
  Put16(bytes, 16);                // bits per sample
  PutTag(bytes, "data");
  Put32(bytes, dataBytes);
  for (float sample : samples) {
    const float clipped = std::clamp(sample, -1.0f, 1.0f);
    Put16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clipped * 32767.0f))));
  }
  return bytes;
}

void WriteWav(const std::filesystem::path& file, const Samples& samples) {
  const auto bytes = WavBytes(samples);
  // Whole or not at all: a clip the game loads must never be cut short.
  engine::WriteFileAtomically(file.string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace sounds
