#pragma once
// On the holder of the pole, a child of the runner: keeps the pole beside the runner at the world
// offset it had when the scene woke (the scene places it to the runner's right and a little
// ahead) and at its first world rotation. The runner's victory spin therefore turns the runner
// alone: the pole, the figure on it and its clip plane stay upright and facing the camera.
//
// Runs in LateUpdate, after the runner has moved and turned in its Update, so every later reader
// of the frame (camera, renderer) sees the pole in place. World units.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"

namespace building {

class PoleAnchor : public engine::Component {
 public:
  glm::vec3 offset{0.0f};                    // world position - parent's world position, from Awake
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // world rotation, from Awake

  void Awake() override;
  void LateUpdate() override;
  // Puts the holder back at `offset` from its parent and at `rotation`; no-op without a parent.
  void Hold();
};

}  // namespace building
