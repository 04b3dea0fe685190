#include "flow/game_manager.h"

#include <limits>
#include <stdexcept>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/analytics.h"
#include "engine/tween/tween_system.h"

namespace flow {
namespace {

void SetShown(const engine::ObjectRef& object, bool shown) {
  if (object) object->SetActive(shown);
}
void SetShown(const engine::Handle<engine::Text>& text, bool shown) {
  if (text) text->gameObject().SetActive(shown);
}
void SetText(const engine::Handle<engine::Text>& text, std::string value) {
  if (text) text->text = std::move(value);
}

// The level after `level`. The counter stops at the top of the int range instead of wrapping.
int LevelAfter(int level) { return level < std::numeric_limits<int>::max() ? level + 1 : level; }

// Viewport points (x, y from the bottom-left, distance in front of the camera) of the confetti.
constexpr glm::vec3 kConfettiViewportPoints[GameManager::kConfettiCount] = {
    {0.25f, 0.75f, 5.0f}, {0.75f, 0.6f, 5.0f}, {0.25f, 0.5f, 5.0f}, {0.7f, 0.4f, 5.0f}};

}  // namespace

void GameManager::Awake() {
  // Levels count from 1: nothing stored, 0, or a value below (an edited file) all mean level 1.
  const int stored = engine::Prefs::GetInt(levelKey, 0);
  currentLevel = stored < 1 ? 1 : stored;

  // A scene without these cannot show the end of a level; say which ones are missing, once.
  std::string missing;
  auto check = [&missing](bool present, const char* field) {
    if (!present) missing += missing.empty() ? field : std::string(", ") + field;
  };
  check(static_cast<bool>(levelText), "levelText");
  check(static_cast<bool>(scoreText), "scoreText");
  check(static_cast<bool>(statusText), "statusText");
  check(static_cast<bool>(gameStatusText), "gameStatusText");
  check(static_cast<bool>(retryButton), "retryButton");
  check(static_cast<bool>(nextButton), "nextButton");
  check(static_cast<bool>(instructionTextObj), "instructionTextObj");
  if (!missing.empty()) engine::Log("GameManager on '" + gameObject().name() + "': no " + missing + " set in the scene");
  if (confList.size() < static_cast<std::size_t>(kConfettiCount))
    engine::Log("GameManager on '" + gameObject().name() + "': confList holds " + std::to_string(confList.size()) +
                " templates, the confetti needs " + std::to_string(kConfettiCount));
}

void GameManager::Start() {
  am = presentation::AudioManager::Instance;
  SetShown(gameStatusText, false);
  OnLevelStarted();
}

void GameManager::OnApplicationPause(bool paused) {
  (void)paused;  // pausing and resuming both keep the counter
  StoreProgress();
}

void GameManager::StoreProgress(std::optional<engine::PrefsEntry> alongside) {
  winUnstored_ = false;
  if (alongside)
    engine::Prefs::SetInts({{levelKey, currentLevel}, *alongside});
  else
    engine::Prefs::SetInt(levelKey, currentLevel);
}

void GameManager::OnLevelStarted() {
  if (confParent) world().Destroy(confParent.get());
  gameOver = false;
  gameWon = false;
  gameLost = false;
  if (!levelStartedEvent.empty()) levelStartedEvent.Raise();
  // The finished level's effects and the camera's transition stop here, without completions.
  world().GetSystem<engine::TweenSystem>().CancelAll();
  SetShown(gameStatusText, false);
  SetShown(retryButton, false);
  SetShown(nextButton, false);
  SetText(levelText, "LEVEL " + std::to_string(currentLevel));
  engine::Analytics::GameStarted(std::to_string(currentLevel));
  Invoke("StartGameDelay", 0.5f);
  SetShown(statusText, false);
  SetShown(instructionTextObj, true);
}

void GameManager::GameWon() {
  if (gameOver) return;
  started = false;
  gameOver = true;
  gameWon = true;
  lastRemark.clear();
  // Handlers still see the number of the level just won.
  if (!levelOverEvent.empty()) levelOverEvent.Raise(true);
  SetShown(scoreText, false);
  Invoke("EnableNextButton", 1.5f);
  currentLevel = LevelAfter(currentLevel);
  // The score keeper adds this level's total later in this frame and stores it with the counter;
  // if nothing does, the counter as won is stored alone once the frame ends (a jump from the
  // developer menu meanwhile is not saved, as jumps never are).
  winUnstored_ = true;
  world().RunAtEndOfFrame([self = engine::Handle<GameManager>(this), key = levelKey, level = currentLevel] {
    if (self && !self->winUnstored_) return;
    if (self) self->winUnstored_ = false;
    engine::Prefs::SetInt(key, level);
  });
  SetText(statusText, "");
  SetShown(statusText, true);
  engine::Analytics::GameFinished(std::to_string(currentLevel), true, 0.0f);
}

void GameManager::GameFailed(const std::string& remark) {
  // The controller does nothing with the remark; it is kept for the run report only.
  lastRemark = remark;
  // No guard: a failure after the end of a level runs again in full.
  gameOver = true;
  gameWon = false;
  gameLost = true;
  started = false;
  if (!levelOverEvent.empty()) levelOverEvent.Raise(false);
  SetText(scoreText, "FAILED");
  SetShown(scoreText, false);
  SetShown(retryButton, true);
  SetText(statusText, "Failed");
  SetShown(statusText, true);
  engine::Analytics::GameFinished(std::to_string(currentLevel), false, 0.0f);
}

void GameManager::DecrementBallCount() {
  score -= 1;
  if (score != 0) {
    SetText(scoreText, std::to_string(score));
  } else {
    SetText(scoreText, "COMPLETED");
    SetShown(scoreText, false);
  }
}

void GameManager::Retry() { OnLevelStarted(); }

void GameManager::NextLevel() { OnLevelStarted(); }

void GameManager::JumpPreviousLevel() {
  if (currentLevel > 1) currentLevel -= 1;
  OnLevelStarted();
}

void GameManager::JumpNextLevel() {
  currentLevel = LevelAfter(currentLevel);
  OnLevelStarted();
}

void GameManager::Restart() {
  engine::World& owner = world();
  owner.GetSystem<engine::SceneManager>().LoadScene(owner.activeScene());
}

engine::Routine GameManager::PlayConfetti() {
  confParent = world().CreateObject("ConfParent");
  CalculateConfettiPositions();
  const glm::quat noRotation(1.0f, 0.0f, 0.0f, 0.0f);  // w, x, y, z
  for (std::size_t i = 0; i < confettiPositions.size(); ++i) {
    co_await engine::WaitSeconds(0.1f);
    // A level started meanwhile removed the holder: this win's confetti is over.
    if (!confParent) co_return;
    if (i >= confList.size() || !confList[i])
      throw std::runtime_error("GameManager.PlayConfetti: confList has no template at index " + std::to_string(i));
    world().Instantiate(*confList[i], confettiPositions[i], noRotation, &confParent->transform());
    if (am) am->Vibrate(20);
  }
}

void GameManager::CalculateConfettiPositions() {
  confettiPositions.clear();
  engine::Camera* camera = engine::Camera::main();
  if (!camera)
    throw std::runtime_error("GameManager.CalculateConfettiPositions: no main camera (an enabled Camera tagged \"MainCamera\")");
  for (const glm::vec3& point : kConfettiViewportPoints) confettiPositions.push_back(camera->ViewportToWorldPoint(point));
}

void GameManager::StartGameDelay() { started = true; }

void GameManager::EnableNextButton() { SetShown(nextButton, true); }

}  // namespace flow
