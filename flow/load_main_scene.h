#pragma once
// Passes straight to the scene of the game mode asked for on the command line (the play scene,
// build index 1, for the runner) on the first frame of its scene. LoadPlayScene is also usable
// from a control.
//
// Game modes and their scenes: runner 1, ballsort 2, roller 3. The functions below are the one
// place that maps a mode to its scene and reads the --mode option.

#include <string_view>

#include "engine/core/component.h"

namespace engine {
class World;
}

namespace flow {

inline constexpr int kRunnerSceneIndex = 1;
inline constexpr int kBallSortSceneIndex = 2;
inline constexpr int kRollerSceneIndex = 3;

// The build index of the scene that plays the mode named `mode` ("runner", "ballsort", "roller").
// While the build list has no roller scene the roller plays the runner's scene (one log line says
// so). Throws std::invalid_argument naming any other mode.
int SceneIndexOfMode(std::string_view mode, int sceneCount);
// The scene of the mode the command line asks for; the runner's without a running Application.
int RequestedPlaySceneIndex(engine::World& world);
// Throws engine::SceneError naming the build list file when it holds no scene for the boot scene
// or for the mode asked for: checked at start-up, so a short list stops the program at once
// instead of leaving the boot scene waiting for a scene that is not there.
void CheckBuildListPlaysRequestedMode(engine::World& world);

class LoadMainScene : public engine::Component {
 public:
  static constexpr int kPlaySceneIndex = kRunnerSceneIndex;

  void Start() override;
  // Asks for the requested mode's scene; the scene manager replaces the current scene at the end
  // of the frame.
  void LoadPlayScene();
};

}  // namespace flow
