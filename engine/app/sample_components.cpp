/*
 * Gives a scene something that moves and something that reports: one component rotates its object
 * by the frame's delta time, the other counts frames and logs the first one's heading through a
 * handle.
 */
#include "engine/app/sample_components.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

void Spinner::Update() { transform().Rotate(degreesPerSecond * GetTime().deltaTime); }

void FrameCounter::Update() {
  ++frames;
  // The zero test comes first because a remainder by zero is undefined; counting goes on without
  // logging.
  if (logEvery <= 0 || frames % logEvery != 0) return;
  std::string line = label + ": frame " + std::to_string(frames);
  if (spinner) line += ", spinner at " + std::to_string(static_cast<int>(std::lround(spinner->transform().eulerAngles().y))) + " degrees";
  Log(line);
}

void RegisterSampleTypes(TypeRegistry& registry) {
  if (registry.Has("Spinner")) return;
  registry.Register<Spinner>("Spinner").Field("degreesPerSecond", &Spinner::degreesPerSecond);
  registry.Register<FrameCounter>("FrameCounter")
      .Field("label", &FrameCounter::label)
      .Field("logEvery", &FrameCounter::logEvery)
      .Field("spinner", &FrameCounter::spinner)
      .Field("frames", &FrameCounter::frames);
}

}  // namespace engine
