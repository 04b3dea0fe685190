#pragma once
// A level loader: keeps its own copy of the level counter (from 1), places the template of the
// current level under a fresh holder object "LevelParent" attached to this object, cycling
// through `customLevelTemplates` (level 1 takes entry 0, level n entry (n - 1) mod count), and
// hands the holder and the counter to the game controller. It also carries the colour-scheme
// index through the stored settings. Nothing in the game calls LoadLevel; a control may.
//
// Timing: Awake takes the template count, finds the game controller and reads "CurrentLevel" and
// "ColorSchemeIndex". On every pause and resume it stores "CurrentLevel" as the last completed
// level (its counter after a win, one less otherwise) and "ColorSchemeIndex" as read.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace flow {

class GameManager;

class LevelLoopScript : public engine::Component {
 public:
  static constexpr const char* kColorSchemeKey = "ColorSchemeIndex";

  std::vector<engine::ObjectRef> customLevelTemplates;  // set in the scene; at least one
  int levelTemplateCount = 0;                           // entries of the list, taken at Awake
  int currentLevel = 1;                                 // counted from 1
  engine::ObjectRef currentLevelTransform;              // holder of the loaded level, or none
  engine::Handle<GameManager> gameManager;
  int colorSchemeIndex = 0;

  void Awake() override;
  void OnApplicationPause(bool paused) override;

  // Removes the previous level, advances the counter when `nextLevel` is set, places the current
  // level's template and hands holder and counter to the game controller. Throws
  // std::runtime_error (naming this object) when there is no template to place.
  void LoadLevel(bool nextLevel);
  // The two forms a control without arguments can call.
  void LoadCurrentLevel() { LoadLevel(false); }
  void LoadNextLevel() { LoadLevel(true); }
};

}  // namespace flow
