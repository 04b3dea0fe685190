/*
 * Toggles the testers' panel and forces a loss through the GameManager. Awake looks the manager up
 * if unset; when none exists it only logs, and FailLevel does nothing.
 */
#include "flow/developer_menu.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "flow/game_manager.h"

namespace flow {

void DeveloperMenu::Awake() {
  if (!gameManager) gameManager = world().FindObjectOfType<GameManager>();
  if (!gameManager) engine::Log("DeveloperMenu on '" + gameObject().name() + "': no GameManager in the scene");
}

void DeveloperMenu::ToggleMenu() {
  if (panel) panel->SetActive(!panel->activeSelf());
}

void DeveloperMenu::FailLevel() {
  if (gameManager) gameManager->GameFailed("DEVELOPER");
}

}  // namespace flow
