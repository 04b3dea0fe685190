#include "flow/load_main_scene.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"

namespace flow {

void LoadMainScene::Start() {
  LoadPlayScene();
  engine::Log("askedd to load");
}

void LoadMainScene::LoadPlayScene() {
  engine::Log("Load scene invoked");
  world().GetSystem<engine::SceneManager>().LoadScene(kPlaySceneIndex);
}

}  // namespace flow
