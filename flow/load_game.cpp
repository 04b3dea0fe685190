#include "flow/load_game.h"

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "flow/load_main_scene.h"

namespace flow {

void LoadGame::Start() {
  const int playScene = RequestedPlaySceneIndex(world());
  // Read while the splash shows: the load after the wait then only builds.
  world().GetSystem<engine::SceneManager>().PrepareScene(playScene);
  StartRoutine("LoadNextScene", LoadNextScene(playScene));
}

engine::Routine LoadGame::LoadNextScene(int buildIndex) {
  co_await engine::WaitSeconds(1.0f);
  auto operation = world().GetSystem<engine::SceneManager>().LoadSceneAsync(buildIndex);
  // The switch unloads this scene and with it this routine; until then, look once a frame.
  while (!operation->isDone()) co_await engine::NextFrame();
}

}  // namespace flow
