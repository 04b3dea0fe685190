#pragma once
// Passes straight to the play scene (build index 1) on the first frame of its scene.
// LoadPlayScene is also usable from a control.

#include "engine/core/component.h"

namespace flow {

class LoadMainScene : public engine::Component {
 public:
  static constexpr int kPlaySceneIndex = 1;

  void Start() override;
  // Asks for scene 1; the scene manager replaces the current scene at the end of the frame.
  void LoadPlayScene();
};

}  // namespace flow
