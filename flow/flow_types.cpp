/*
 * Binds the flow components to the names by which a scene can refer to them. RegisterFlowTypes
 * makes one pass over the registry it is given, pairing a string with a type and chaining the
 * strings for its fields and methods onto that entry. The strings are independent of the C++
 * identifiers, so renaming a member leaves its string as it was, and changing a string breaks
 * whatever still uses the old one.
 */
#include "flow/flow_types.h"

#include "flow/developer_menu.h"
#include "flow/developer_only.h"
#include "flow/game_manager.h"
#include "flow/level_loop_script.h"
#include "flow/load_game.h"
#include "flow/load_main_scene.h"
#include "flow/mode_switch.h"
#include "flow/pause_menu.h"

namespace flow {

void RegisterFlowTypes(engine::TypeRegistry& registry) {
  // PlayConfetti goes through RoutineMethod while the other methods here use Method, so keep that
  // distinction when adding one. GameFailed takes an argument and is not bound; DeveloperMenu's
  // FailLevel reaches it instead.
  registry.Register<GameManager>("GameManager")
      .Field("levelKey", &GameManager::levelKey)
      .Field("currentLevel", &GameManager::currentLevel)
      .Field("started", &GameManager::started)
      .Field("gameOver", &GameManager::gameOver)
      .Field("gameWon", &GameManager::gameWon)
      .Field("gameLost", &GameManager::gameLost)
      .Field("score", &GameManager::score)
      .Field("levelText", &GameManager::levelText)
      .Field("scoreText", &GameManager::scoreText)
      .Field("statusText", &GameManager::statusText)
      .Field("gameStatusText", &GameManager::gameStatusText)
      .Field("retryButton", &GameManager::retryButton)
      .Field("nextButton", &GameManager::nextButton)
      .Field("instructionTextObj", &GameManager::instructionTextObj)
      .Field("confList", &GameManager::confList)
      .Method("OnLevelStarted", &GameManager::OnLevelStarted)
      .Method("GameWon", &GameManager::GameWon)
      .Method("DecrementBallCount", &GameManager::DecrementBallCount)
      .Method("Retry", &GameManager::Retry)
      .Method("NextLevel", &GameManager::NextLevel)
      .Method("JumpPreviousLevel", &GameManager::JumpPreviousLevel)
      .Method("JumpNextLevel", &GameManager::JumpNextLevel)
      .Method("Restart", &GameManager::Restart)
      .Method("CalculateConfettiPositions", &GameManager::CalculateConfettiPositions)
      .Method("StartGameDelay", &GameManager::StartGameDelay)
      .Method("EnableNextButton", &GameManager::EnableNextButton)
      .RoutineMethod("PlayConfetti", &GameManager::PlayConfetti);
  // No fields or methods are bound, so only the type itself can be referred to by name.
  registry.Register<LoadGame>("LoadGame");
  registry.Register<LoadMainScene>("LoadMainScene").Method("LoadPlayScene", &LoadMainScene::LoadPlayScene);
  registry.Register<DeveloperOnly>("DeveloperOnly");
  registry.Register<PauseMenu>("PauseMenu")
      .Field("panel", &PauseMenu::panel)
      .Field("soundButton", &PauseMenu::soundButton)
      .Field("vibrationButton", &PauseMenu::vibrationButton)
      .Method("Pause", &PauseMenu::Pause)
      .Method("Resume", &PauseMenu::Resume)
      .Method("TogglePause", &PauseMenu::TogglePause)
      .Method("ToggleSound", &PauseMenu::ToggleSound)
      .Method("ToggleVibration", &PauseMenu::ToggleVibration);
  // An unset gameManager is tolerated, because Awake then searches the world by type; an unset
  // panel makes ToggleMenu do nothing.
  registry.Register<DeveloperMenu>("DeveloperMenu")
      .Field("panel", &DeveloperMenu::panel)
      .Field("gameManager", &DeveloperMenu::gameManager)
      .Method("ToggleMenu", &DeveloperMenu::ToggleMenu)
      .Method("FailLevel", &DeveloperMenu::FailLevel);
  registry.Register<ModeSwitch>("ModeSwitch").Field("mode", &ModeSwitch::mode).Method("Switch", &ModeSwitch::Switch);
  // The bound name "LoadLevel" runs LoadCurrentLevel, the one place here where string and member
  // differ. Searching the C++ code for LoadLevel will therefore not lead to the method it calls.
  registry.Register<LevelLoopScript>("LevelLoopScript")
      .Field("customLevelTemplates", &LevelLoopScript::customLevelTemplates)
      .Field("levelTemplateCount", &LevelLoopScript::levelTemplateCount)
      .Field("currentLevel", &LevelLoopScript::currentLevel)
      .Field("currentLevelTransform", &LevelLoopScript::currentLevelTransform)
      .Field("gameManager", &LevelLoopScript::gameManager)
      .Field("colorSchemeIndex", &LevelLoopScript::colorSchemeIndex)
      .Method("LoadLevel", &LevelLoopScript::LoadCurrentLevel)
      .Method("LoadNextLevel", &LevelLoopScript::LoadNextLevel);
}

}  // namespace flow
