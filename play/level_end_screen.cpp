/*
 * Switches the end-of-level panels and the reason line in answer to the game manager's
 * level-started and level-over events. Awake looks up what the scene left unset and hides
 * everything, OnEnable then subscribes if there is a manager, and FailureReason turns the
 * manager's last remark and the builder's state into one line. The handlers also switch the UI
 * system's world-text flag, which is state held outside this component.
 */
#include "play/level_end_screen.h"

#include "building/build_manager.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"
#include "flow/game_manager.h"

namespace play {
namespace {

void SetShown(const engine::ObjectRef& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

void LevelEndScreen::Awake() {
  if (!gameManager) gameManager = world().FindObjectOfType<flow::GameManager>();
  if (!builder) builder = world().FindObjectOfType<building::BuildManager>();
  if (reasonText) reasonText->gameObject().SetActive(false);
  SetShown(winPanel, false);
  SetShown(failPanel, false);
}

void LevelEndScreen::OnEnable() {
  if (!gameManager) return;
  gameManager->levelStartedEvent.Subscribe(this, &LevelEndScreen::OnLevelStarted);
  gameManager->levelOverEvent.Subscribe(this, &LevelEndScreen::OnLevelOver);
}

void LevelEndScreen::OnDisable() {
  // The flag outlives this component's subscription: disabled after a win, it would otherwise
  // leave world texts hidden.
  engine::UI().worldTextsShown = true;
  if (!gameManager) return;
  gameManager->levelStartedEvent.Unsubscribe(this);
  gameManager->levelOverEvent.Unsubscribe(this);
}

std::string LevelEndScreen::FailureReason() const {
  const std::string remark = gameManager ? gameManager->lastRemark : std::string();
  if (remark == "INCOMPLETE") {
    if (!builder) return "INCOMPLETE";
    return "INCOMPLETE: " + std::to_string(builder->upCount) + " / " + std::to_string(builder->count) + " PIECES";
  }
  if (remark == "Fell Down!") return "A BALL FELL OFF THE LINE";
  if (remark == "DEVELOPER") return "ENDED FROM THE DEV MENU";
  // A remark not matched so far is shown unchanged, and an empty one (also the result without a
  // manager) gives an empty line. Only "WRONG SIDE" goes on to the builder's cause.
  if (remark != "WRONG SIDE") return remark;
  if (!builder) return "A BALL WENT TO THE WRONG SIDE";
  switch (builder->failureCause) {
    case building::FailureCause::Wall: return "YOU RAN INTO A WALL";
    case building::FailureCause::Fell: return "YOU FELL OFF THE TRACK";
    case building::FailureCause::NoPiecesLeft: return "ALL PIECES LOST";
    case building::FailureCause::None: break;
  }
  return "WRONG SIDE";
}

void LevelEndScreen::OnLevelStarted() {
  if (reasonText) reasonText->gameObject().SetActive(false);
  SetShown(winPanel, false);
  SetShown(failPanel, false);
  engine::UI().worldTextsShown = true;
}

void LevelEndScreen::OnLevelOver(bool won) {
  if (won) {
    if (reasonText) reasonText->gameObject().SetActive(false);
    SetShown(failPanel, false);
    SetShown(winPanel, true);
    engine::UI().worldTextsShown = false;
    return;
  }
  SetShown(winPanel, false);
  SetShown(failPanel, true);
  if (reasonText) {
    // Composed once, here, so the piece counts stay as they were when the level ended.
    reasonText->text = FailureReason();
    reasonText->gameObject().SetActive(true);
  }
}

}  // namespace play
