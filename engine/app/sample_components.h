#pragma once
// Two small components for the sample scene (content/scenes/sample.json), which shows a scene
// file running before the game exists and is what a headless smoke run loads.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/type_registry.h"

namespace engine {

// Turns its object about its local axes, in degrees per second of scaled time.
class Spinner : public Component {
 public:
  glm::vec3 degreesPerSecond{0.0f, 90.0f, 0.0f};
  void Update() override;
};

// Counts frames and logs "<label>: frame N, spinner at Y degrees" every `logEvery` frames.
class FrameCounter : public Component {
 public:
  std::string label = "counter";
  int logEvery = 60;
  Handle<Spinner> spinner;
  int frames = 0;  // frames counted so far
  void Update() override;
};

void RegisterSampleTypes(TypeRegistry& registry);

}  // namespace engine
