#pragma once
// A small menu for testers on the play scene's HUD: a button opens `panel`, whose buttons jump
// between levels, restart the scene and end the level as won or failed without playing it. The
// level buttons call the GameManager directly; this component carries the calls that need an
// argument or a toggle.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace flow {

class GameManager;

class DeveloperMenu : public engine::Component {
 public:
  engine::ObjectRef panel;                  // shown and hidden by ToggleMenu
  engine::Handle<GameManager> gameManager;  // found by type when not set in the scene

  void Awake() override;
  void ToggleMenu();
  // Ends the level as lost, with the remark "DEVELOPER".
  void FailLevel();
};

}  // namespace flow
