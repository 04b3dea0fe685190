#pragma once
// Game time, owned by the World. All values are in seconds. "Scaled" values are multiplied by
// `timeScale`; unscaled ones are not (pausing with timeScale 0 stops scaled time only).
//
// The World advances time in steps (see World::Frame): inside a step `deltaTime` is the step's
// duration (scaled), `frameCount` counts the steps so far. Inside FixedUpdate `deltaTime` is the
// physics step. A displayed frame may hold several steps, or none; `displayedFrameCount` and
// `displayedFrameTime` describe displayed frames, and `interpolation` says how far the picture
// lies between the last two steps.

namespace engine {

struct Time {
  float deltaTime = 0.0f;          // scaled duration of the current step
  float unscaledDeltaTime = 0.0f;  // real duration of the current step
  double time = 0.0;               // scaled time since the world started, at the current step's end
  double unscaledTime = 0.0;       // unscaled time since the world started
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;     // physics step: 50 steps a second
  float maximumDeltaTime = 0.3333f; // longest displayed frame the simulation accepts
  long long frameCount = 0;         // steps started so far; the first step is 1

  long long displayedFrameCount = 0;  // displayed frames started so far
  float displayedFrameTime = 0.0f;    // real duration of the current displayed frame
  // 0..1: the displayed picture sits this far from the previous step towards the last one.
  float interpolation = 1.0f;
};

}  // namespace engine
