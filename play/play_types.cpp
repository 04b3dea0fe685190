/*
 * Makes the level-wide play components known to the type registry, each under a string name with
 * the members that can be reached by name. The strings are separate from the C++ identifiers, so
 * renaming a member in code leaves its registered name as it was.
 */
#include "play/play_types.h"

#include "building/build_manager.h"
#include "engine/core/type_registry.h"
#include "flow/game_manager.h"
#include "play/auto_player.h"
#include "play/level_end_screen.h"
#include "play/level_setter.h"
#include "play/moment_screenshots.h"
#include "play/run_report.h"
#include "runner/character_logic.h"
#include "building/clipping_plane.h"

namespace play {

void RegisterPlayTypes(engine::TypeRegistry& registry) {
  registry.Register<LevelEndScreen>("LevelEndScreen")
      .Field("gameManager", &LevelEndScreen::gameManager)
      .Field("builder", &LevelEndScreen::builder)
      .Field("reasonText", &LevelEndScreen::reasonText)
      .Field("winPanel", &LevelEndScreen::winPanel)
      .Field("failPanel", &LevelEndScreen::failPanel);
  // LevelSetter::Awake assigns the four collaborator handles and characterIndex unconditionally,
  // so values set for them before it runs are replaced. The templates, the character list and
  // firstTimeOnlyCharacterCount are only read by the class and have to come from outside.
  registry.Register<LevelSetter>("LevelSetter")
      .Field("level0", &LevelSetter::level0)
      .Field("levels", &LevelSetter::levels)
      .Field("characterList", &LevelSetter::characterList)
      .Field("firstTimeOnlyCharacterCount", &LevelSetter::firstTimeOnlyCharacterCount)
      .Field("characterIndex", &LevelSetter::characterIndex)
      .Field("characterCount", &LevelSetter::characterCount)
      .Field("currentLevel", &LevelSetter::currentLevel)
      .Field("level", &LevelSetter::level)
      .Field("currentCharacter", &LevelSetter::currentCharacter)
      .Field("gameManager", &LevelSetter::gameManager)
      .Field("buildManager", &LevelSetter::buildManager)
      .Field("clippingPlane", &LevelSetter::clippingPlane)
      .Field("characterLogic", &LevelSetter::characterLogic)
      .Method("SetCharacter", &LevelSetter::SetCharacter);
  registry.Register<AutoPlayer>("AutoPlayer")
      .Field("gameManager", &AutoPlayer::gameManager)
      .Field("aimError", &AutoPlayer::aimError)
      .Field("lookAhead", &AutoPlayer::lookAhead)
      .Field("resultSeconds", &AutoPlayer::resultSeconds);
  registry.Register<RunReport>("RunReport").Field("gameManager", &RunReport::gameManager).Field("mode", &RunReport::mode);
  // All three handles may stay unset: Awake searches by type only for the empty ones, and throws
  // if one is still missing.
  registry.Register<MomentScreenshots>("MomentScreenshots")
      .Field("gameManager", &MomentScreenshots::gameManager)
      .Field("characterLogic", &MomentScreenshots::characterLogic)
      .Field("buildManager", &MomentScreenshots::buildManager);
}

}  // namespace play
