#pragma once
// The boot scene's loader: one second after the scene starts it loads the scene of the game mode
// asked for (the play scene, build index 1, for the runner; see load_main_scene.h) in the
// background; the scene manager switches to it when the load is done. The file is read and its
// meshes decoded from the start, during the splash's wait.

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace flow {

class LoadGame : public engine::Component {
 public:
  static constexpr int kPlaySceneIndex = 1;

  void Start() override;
  // The routine "LoadNextScene": waits 1 s of scaled time, starts the background load of
  // `buildIndex`, then checks once per frame until it is done.
  engine::Routine LoadNextScene(int buildIndex);
};

}  // namespace flow
