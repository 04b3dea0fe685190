#include "play/moment_screenshots.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "building/build_manager.h"
#include "building/score_manager.h"
#include "engine/core/world.h"
#include "engine/render/render.h"
#include "flow/game_manager.h"
#include "runner/character_logic.h"

namespace play {
namespace {
constexpr const char* kMomentNames[MomentScreenshots::kMomentCount] = {"first-touch", "mid-level", "check-gate", "finale",
                                                                      "final-score"};
}

std::string MomentScreenshots::FileName(int level, Moment moment) {
  char name[64];
  std::snprintf(name, sizeof name, "level%02d-%d-%s.png", level, static_cast<int>(moment) + 1, kMomentNames[moment]);
  return name;
}

void MomentScreenshots::Awake() {
  if (!gameManager) gameManager = world().FindObjectOfType<flow::GameManager>();
  if (!characterLogic) characterLogic = world().FindObjectOfType<runner::CharacterLogic>();
  if (!buildManager) buildManager = world().FindObjectOfType<building::BuildManager>();
  if (!gameManager || !characterLogic || !buildManager)
    throw std::runtime_error("MomentScreenshots on '" + gameObject().name() +
                             "': the scene needs a GameManager, a CharacterLogic and a BuildManager");
}

void MomentScreenshots::OnEnable() { gameManager->levelStartedEvent.Subscribe(this, &MomentScreenshots::OnLevelStarted); }

void MomentScreenshots::OnDisable() {
  if (gameManager) gameManager->levelStartedEvent.Unsubscribe(this);
}

void MomentScreenshots::OnLevelStarted() {
  level_ = gameManager->currentLevel;
  nextMoment_ = kFirstTouch;
}

bool MomentScreenshots::Reached(Moment moment) const {
  const building::BuildManager& builder = *buildManager;
  switch (moment) {
    case kFirstTouch:
      return characterLogic->moving;
    case kMidLevel:
      return builder.upCount * 2 >= builder.count;
    case kCheckGate:
      return characterLogic->passedCompletionCheckUp;
    case kFinale:
      return builder.eatStarted;
    case kFinalScore:
      return gameManager->gameWon && building::ScoreManager::Instance && building::ScoreManager::Instance->lastMultiplier > 0;
    case kMomentCount:
      break;
  }
  return false;
}

void MomentScreenshots::LateUpdate() {
  if (nextMoment_ >= kMomentCount) return;
  engine::RenderSystem& render = world().GetSystem<engine::RenderSystem>();
  if (render.screenshotDirectory().empty()) return;
  while (nextMoment_ < kMomentCount) {
    const Moment moment = static_cast<Moment>(nextMoment_);
    if (Reached(moment)) {
      render.RequestScreenshot((std::filesystem::path(render.screenshotDirectory()) / FileName(level_, moment)).string());
      ++nextMoment_;
      return;  // one picture a frame: two moments of one frame would be the same picture
    }
    if (!gameManager->gameOver) return;
    // A won level that never showed a moment (a win at a wall after the check gate has no lava
    // finale) goes on to its result; a lost one has no more moments.
    if (!gameManager->gameWon) {
      nextMoment_ = kMomentCount;
      return;
    }
    if (moment == kFinalScore) return;  // the score keeper shows it later in the win's frame
    ++nextMoment_;
  }
}

}  // namespace play
