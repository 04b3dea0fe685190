/*
 * Loads level templates one at a time under a holder object and shares the result with the game
 * controller. Awake fills the template count, the counter and the controller handle that LoadLevel
 * relies on, so it must run first. LoadLevel makes its checks before it changes the scene or the
 * counter. Pausing writes the counter back to the stored settings.
 */
#include "flow/level_loop_script.h"

#include <stdexcept>
#include <string>

#include "engine/core/content_error.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "flow/game_manager.h"

namespace flow {

void LevelLoopScript::Awake() {
  levelTemplateCount = static_cast<int>(customLevelTemplates.size());
  gameManager = world().FindObjectOfType<GameManager>();
  if (!gameManager) engine::Log("LevelLoopScript on '" + gameObject().name() + "': no GameManager in the scene");
  const int stored = engine::Prefs::GetInt(GameManager::kLevelKey, 0);
  currentLevel = stored == 0 ? 1 : stored;
  colorSchemeIndex = engine::Prefs::GetInt(kColorSchemeKey, 0);
}

void LevelLoopScript::OnApplicationPause(bool paused) {
  (void)paused;  // pausing and resuming store the same
  const bool won = gameManager && gameManager->gameWon;
  // The result depends only on the counter in memory, which stays unchanged, so repeated pauses
  // store the same number. On level 5 that is 5 after a win and 4 otherwise; having no controller
  // counts as not won.
  engine::Prefs::SetInt(GameManager::kLevelKey, won ? currentLevel : currentLevel - 1);
  engine::Prefs::SetInt(kColorSchemeKey, colorSchemeIndex);
}

void LevelLoopScript::LoadLevel(bool nextLevel) {
  // Checked before anything changes, so a scene without templates keeps its current level.
  if (levelTemplateCount <= 0)
    throw engine::ContentError("LevelLoopScript on '" + gameObject().name() +
                               "': customLevelTemplates is empty; the scene must give at least one level template");
  // Only a local number is advanced here; the member follows once both checks have passed. With 3
  // templates, level 4 gives entry 3 % 3 = 0, and level 0 gives (-1 + 3) % 3 = 2.
  const int level = nextLevel ? currentLevel + 1 : currentLevel;
  // A stored counter below 1 (damaged save data) still picks an entry instead of indexing before it.
  const int entry = ((level - 1) % levelTemplateCount + levelTemplateCount) % levelTemplateCount;
  // The count dates from Awake, so a list shortened since then yields an empty reference and the
  // error below instead of a read past its end.
  const engine::ObjectRef levelTemplate =
      entry < static_cast<int>(customLevelTemplates.size()) ? customLevelTemplates[entry] : engine::ObjectRef();
  if (!levelTemplate)
    throw engine::ContentError("LevelLoopScript on '" + gameObject().name() + "': customLevelTemplates[" +
                             std::to_string(entry) + "] is not set");

  engine::World& owner = world();
  if (currentLevelTransform) {
    currentLevelTransform->SetActive(false);
    owner.Destroy(currentLevelTransform.get());
  }
  engine::GameObject* holder = owner.CreateObject("LevelParent");
  currentLevelTransform = holder;
  holder->transform().SetLocalPosition(glm::vec3(0.0f));
  if (nextLevel) {
    currentLevel = currentLevel + 1;
    engine::Log("currentLevel++");
  }
  owner.Instantiate(*levelTemplate, &holder->transform());
  holder->transform().SetParent(&transform(), true);
  if (gameManager) {
    gameManager->currentLevelTransform = holder;
    gameManager->currentLevel = currentLevel;
  }
}

}  // namespace flow
