#include "flow/mode_switch.h"

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "flow/game_manager.h"
#include "flow/load_main_scene.h"

namespace flow {

void ModeSwitch::Awake() {
  (void)SceneIndexOfMode(mode, kRollerSceneIndex + 1);  // throws for an unknown name
}

void ModeSwitch::Start() {
  engine::SceneManager& scenes = world().GetSystem<engine::SceneManager>();
  if (SceneIndexOfMode(mode, scenes.sceneCount()) != scenes.activeSceneIndex()) return;
  if (auto* button = GetComponent<engine::Button>()) button->interactable = false;
}

void ModeSwitch::Switch() {
  engine::SceneManager& scenes = world().GetSystem<engine::SceneManager>();
  // The mode being left keeps its progress: its controller stores the counter only when the app
  // pauses, and a scene switch is no pause.
  if (const GameManager* game = world().FindObjectOfType<GameManager>()) engine::Prefs::SetInt(game->levelKey, game->currentLevel);
  scenes.LoadScene(SceneIndexOfMode(mode, scenes.sceneCount()));
}

}  // namespace flow
