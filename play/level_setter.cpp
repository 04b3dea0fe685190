/*
 * Puts a fresh level copy and a fresh character copy into the world whenever SetCharacter runs,
 * and counts wins to decide which character comes next. Awake looks up the collaborators and reads
 * the starting index, and OnEnable subscribes to the level-over event, so Awake has to come first.
 * Between two SetCharacter calls only OnGameOver touches characterIndex, and the next call folds
 * it back into the list. Content mistakes surface as ContentError before any old copy is
 * destroyed.
 */
#include "play/level_setter.h"

#include <stdexcept>
#include <string>

#include "building/build_manager.h"
#include "engine/core/content_error.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "flow/game_manager.h"
#include "runner/character_logic.h"
#include "building/clipping_plane.h"

namespace play {

void LevelSetter::Awake() {
  // Any of these lookups may find nothing. Without a GameManager SetCharacter throws, while the
  // other three are optional and each use tests its handle.
  gameManager = world().FindObjectOfType<flow::GameManager>();
  buildManager = world().FindObjectOfType<building::BuildManager>();
  clippingPlane = world().FindObjectOfType<building::ClippingPlane>();
  characterLogic = world().FindObjectOfType<runner::CharacterLogic>();
  characterIndex = engine::Prefs::GetInt(kCharacterKey, 0);
  if (characterIndex < 0) {
    // Nothing writes this key; a negative value can only be a damaged store.
    engine::Log("LevelSetter: stored " + std::string(kCharacterKey) + " " + std::to_string(characterIndex) +
                " is negative; starting from model 0");
    characterIndex = 0;
  }
}

void LevelSetter::OnEnable() {
  if (gameManager) gameManager->levelOverEvent.Subscribe(this, &LevelSetter::OnGameOver);
}

void LevelSetter::OnDisable() {
  if (gameManager) gameManager->levelOverEvent.Unsubscribe(this);
}

void LevelSetter::OnGameOver(bool won) {
  // A loss keeps the index, so the same model returns. After a win the index may equal the list
  // size until SetCharacter wraps it, so don't use it as a subscript before then.
  if (won) characterIndex = characterIndex + 1;
}

const engine::GameObject& LevelSetter::LevelTemplateFor(int levelNumber) const {
  const std::string where = "LevelSetter on '" + gameObject().name() + "': ";
  if (levelNumber <= 1) {
    if (!level0) throw engine::ContentError(where + "no level0 template set in the scene");
    return *level0;
  }
  if (levels.empty()) throw engine::ContentError(where + "levels is empty; level " + std::to_string(levelNumber) + " needs a template");
  // levelNumber is at least 2 here, so the subtraction cannot go negative before the unsigned
  // cast. With three entries, level 4 takes entry 2 and level 5 takes (5 - 2) % 3 = 0.
  const std::size_t entry = static_cast<std::size_t>(levelNumber - 2) % levels.size();
  if (!levels[entry]) throw engine::ContentError(where + "levels entry " + std::to_string(entry) + " is not set");
  return *levels[entry];
}

int LevelSetter::WrappedCharacterIndex(int index) const {
  const int count = static_cast<int>(characterList.size());
  const int firstOnly = firstTimeOnlyCharacterCount;
  if (count == 0) throw engine::ContentError("LevelSetter on '" + gameObject().name() + "': characterList is empty");
  // Keeps count - firstOnly at 1 or more, since it is the divisor of the remainder below.
  if (firstOnly < 0 || firstOnly >= count)
    throw engine::ContentError("LevelSetter on '" + gameObject().name() + "': firstTimeOnlyCharacterCount " +
                             std::to_string(firstOnly) + " leaves no model for the later passes (characterList holds " +
                             std::to_string(count) + ")");
  if (index < count) return index;
  // With 5 models and 2 of them first-pass only, index 5 gives 2 + 3 % 3 = 2, index 7 gives 4 and
  // index 8 gives 2 again.
  return firstOnly + (index - firstOnly) % (count - firstOnly);
}

void LevelSetter::CheckLists() const {
  const std::string where = "LevelSetter on '" + gameObject().name() + "': ";
  if (!level0) throw engine::ContentError(where + "no level0 template set in the scene");
  if (levels.empty()) throw engine::ContentError(where + "levels is empty; levels 2 and up need a template");
  for (std::size_t entry = 0; entry < levels.size(); ++entry)
    if (!levels[entry]) throw engine::ContentError(where + "levels entry " + std::to_string(entry) + " is not set");
  (void)WrappedCharacterIndex(0);  // an empty list or a first pass that leaves nothing
  for (std::size_t entry = 0; entry < characterList.size(); ++entry)
    if (!characterList[entry])
      throw engine::ContentError(where + "characterList entry " + std::to_string(entry) + " is not set");
}

void LevelSetter::SetCharacter() {
  // Every entry is checked at the first level start: a list that fails only at a later level
  // would let the first one play and then stop the game in the middle.
  CheckLists();
  if (characterLogic && characterLogic->faceUs) characterLogic->SetInitialRotation();
  if (!gameManager) throw engine::ContentError("LevelSetter on '" + gameObject().name() + "': no GameManager in the scene");
  currentLevel = gameManager->currentLevel;

  if (level) world().Destroy(level.get());
  const engine::GameObject& levelTemplate = LevelTemplateFor(currentLevel);
  level = world().Instantiate(levelTemplate, levelTemplate.transform().position(), levelTemplate.transform().rotation());

  characterCount = static_cast<int>(characterList.size());
  // The wrapped value is stored back, so the next win counts on from a valid entry and the index
  // never grows without bound.
  characterIndex = WrappedCharacterIndex(characterIndex);
  if (buildManager && buildManager->target) world().Destroy(buildManager->target.get());
  const engine::TemplateRef& model = characterList[static_cast<std::size_t>(characterIndex)];
  if (!model)
    throw engine::ContentError("LevelSetter on '" + gameObject().name() + "': characterList entry " +
                             std::to_string(characterIndex) + " is not set");
  currentCharacter = world().Instantiate(*model, model->transform().position(), model->transform().rotation());
  if (characterLogic && !characterLogic->faceUs) currentCharacter->transform().SetLocalEulerAngles(glm::vec3(0.0f));

  if (clippingPlane) {
    // The plane gets the new figure before it is activated, because its former target may be the
    // model destroyed above.
    clippingPlane->target = currentCharacter;
    clippingPlane->ActivatePlane();
  }
}

}  // namespace play
