#pragma once
// A control's target that switches the game to another mode's scene: a button's onClick calls
// Switch, which loads the scene of `mode` ("runner", "ballsort" or "roller"; see
// load_main_scene.h) at the end of the frame. Each mode keeps its own progress, so switching
// back resumes where the player left that mode: Switch stores the level counter of the scene's
// GameManager before it goes. A button on the same object is greyed out (not interactable) while
// its mode is the one being played.

#include <string>

#include "engine/core/component.h"

namespace flow {

class ModeSwitch : public engine::Component {
 public:
  std::string mode = "runner";  // the mode to switch to, set in the scene

  // Refuses a mode name that is not one of the game's.
  void Awake() override;
  void Start() override;
  void Switch();
};

}  // namespace flow
