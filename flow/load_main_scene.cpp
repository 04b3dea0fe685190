/*
 * Turns the requested game mode into a build index, for a check of the build list and for loading
 * the play scene. Both go through RequestedPlaySceneIndex, so the scene that is checked is chosen
 * by the same rule as the one loaded.
 */
#include "flow/load_main_scene.h"

#include <stdexcept>
#include <string>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_error.h"
#include "engine/scene/scene_manager.h"
#include "options/game_options.h"

namespace flow {

int SceneIndexOfMode(std::string_view mode, int sceneCount) {
  if (mode == "runner") return kRunnerSceneIndex;
  if (mode == "ballsort") return kBallSortSceneIndex;
  if (mode == "roller") {
    // Indices start at 0, so index 3 needs at least four scenes; with three, the roller falls back
    // to index 1.
    if (sceneCount > kRollerSceneIndex) return kRollerSceneIndex;
    engine::Log("No roller scene in the build list yet: playing the runner");
    return kRunnerSceneIndex;
  }
  throw std::invalid_argument("Unknown game mode \"" + std::string(mode) + "\": runner, ballsort or roller");
}

int RequestedPlaySceneIndex(engine::World& world) {
  const engine::Application* application = engine::Application::Current();
  // The options are read only when an Application is running.
  if (!application) return kRunnerSceneIndex;
  return SceneIndexOfMode(options::GameModeName(options::Options().mode), world.GetSystem<engine::SceneManager>().sceneCount());
}

void CheckBuildListPlaysRequestedMode(engine::World& world) {
  const int count = world.GetSystem<engine::SceneManager>().sceneCount();
  const int playScene = RequestedPlaySceneIndex(world);
  // Two scenes are enough for the runner (1 < 2) but not for ball sorting (2 < 2 fails). A roller
  // without its own scene has already become index 1 here, so it fails only when the runner would
  // too.
  if (playScene < count) return;
  const std::string mode = engine::Application::Current() ? options::GameModeName(options::Options().mode) : "runner";
  throw engine::SceneError(engine::SceneManager::kDefaultBuildList, "", "scenes",
                           "holds " + std::to_string(count) + (count == 1 ? " scene" : " scenes") + "; the " + mode +
                               " mode plays scene " + std::to_string(playScene) +
                               " (0 boot, 1 runner, 2 ball sorting, 3 roller)");
}

void LoadMainScene::Start() {
  LoadPlayScene();
  engine::Log("askedd to load");
}

void LoadMainScene::LoadPlayScene() {
  engine::Log("Load scene invoked");
  world().GetSystem<engine::SceneManager>().LoadScene(RequestedPlaySceneIndex(world()));
}

}  // namespace flow
