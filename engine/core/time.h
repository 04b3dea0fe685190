#pragma once
// Frame timing, owned by the World and advanced once per frame.
// All values are in seconds. "Scaled" values are multiplied by `timeScale`; unscaled ones are not
// (pausing with timeScale 0 stops scaled time only). Inside FixedUpdate `deltaTime` is the fixed step.

namespace engine {

struct Time {
  float deltaTime = 0.0f;          // scaled duration of the current frame
  float unscaledDeltaTime = 0.0f;  // real duration of the current frame
  double time = 0.0;               // scaled time since the world started, at this frame's start
  double unscaledTime = 0.0;       // unscaled time since the world started
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;     // physics step: 50 steps a second
  float maximumDeltaTime = 0.3333f; // longest frame the simulation accepts (avoids a spiral of steps)
  long long frameCount = 0;         // frames started so far; the first frame is 1
};

}  // namespace engine
