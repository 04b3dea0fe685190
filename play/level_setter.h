#pragma once
// Places, at every level start, the level template and the character model of the level.
//
// Level templates follow the level number: `level0` for level 1, then `levels` in order and
// repeated (level 2 takes entry 0). Character models follow the levels won since launch, starting
// from the stored "CharacterIndex" (read once, never written): `characterIndex` moves on by one
// per won level and is wrapped into `characterList` at the next SetCharacter, the first
// `firstTimeOnlyCharacterCount` entries being used in the first pass only.
//
// Driven from outside: the model builder calls SetCharacter from its level-started handler and
// then takes `currentCharacter`; this component only listens to the level-over event. Copies are
// made at the templates' own world placement, with no parent; the figure keeps its template's
// rotation unless the runner's `faceUs` is off (then it is turned to (0, 0, 0)).

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/template_ref.h"
#include "building/model_source.h"

namespace building {
class BuildManager;
class ClippingPlane;
}  // namespace building
namespace runner {
class CharacterLogic;
}

namespace flow {
class GameManager;
}

namespace play {

class LevelSetter : public building::ModelSource {
 public:
  static constexpr const char* kCharacterKey = "CharacterIndex";

  // Templates are built when a level first needs them: a run builds only the levels and models
  // it uses.
  engine::TemplateRef level0;                    // level 1
  std::vector<engine::TemplateRef> levels;       // levels 2 and up, repeated
  std::vector<engine::TemplateRef> characterList;
  int firstTimeOnlyCharacterCount = 0;
  int characterIndex = 0;                      // model of the current or next level
  int characterCount = 0;                      // entries of characterList at the last SetCharacter
  int currentLevel = 0;                        // the controller's level at the last SetCharacter
  engine::ObjectRef level;                     // level copy of the last SetCharacter
  engine::ObjectRef currentCharacter;          // model copy of the last SetCharacter

  engine::Handle<flow::GameManager> gameManager;
  engine::Handle<building::BuildManager> buildManager;
  engine::Handle<building::ClippingPlane> clippingPlane;
  engine::Handle<runner::CharacterLogic> characterLogic;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Replaces the level copy and the model copy for the controller's current level.
  void SetCharacter() override;
  engine::ObjectRef CurrentCharacter() const override { return currentCharacter; }
  void OnGameOver(bool won);  // a win moves to the next model

  // The template for `levelNumber` (from 1) and the wrapped model index for `index`; they throw
  // engine::ContentError naming the empty list.
  const engine::GameObject& LevelTemplateFor(int levelNumber) const;
  int WrappedCharacterIndex(int index) const;
  // Throws engine::ContentError, naming the field, unless every template and model is set and the
  // first-pass count leaves models for the later passes. SetCharacter checks this each time.
  void CheckLists() const;
};

}  // namespace play
