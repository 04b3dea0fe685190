#pragma once
// The game controller of the play scene: the level counter, the life of a level (starting,
// playing, won, lost), the two level notifications, the end-of-level UI (caption, status text,
// retry and next buttons) and the confetti after a win.
//
// Other components find it by type and read `started`, `gameOver`, `gameWon`, `gameLost` and
// `currentLevel`, or subscribe to `levelStartedEvent` / `levelOverEvent` when they are enabled
// (handlers run synchronously, in subscription order, inside the raising call). Winning and
// losing are decided elsewhere and arrive as GameWon / GameFailed.
//
// Timing: Awake reads the stored counter (below 1 means 1); Start (before the first frame) takes the AudioManager
// and starts the first level. "StartGameDelay" (0.5 s after a level start) and "EnableNextButton"
// (1.5 s after a win) are delayed calls by name; "PlayConfetti" is a routine registered by name
// so the camera can start it. The counter is stored under `levelKey` (the runner's scene keeps
// "CurrentLevel", another mode's scene names a key of its own so the modes keep separate
// progress) when the app is paused or resumed (a normal quit counts as a pause) and at every win,
// so a crash or a kill, which no pause precedes, loses no won level. A win's counter goes to disk
// in one transaction with the total the score keeper adds for that level (StoreProgress, later in
// the same frame); a win without a total stores the counter alone at the end of its frame. So a
// stored total never counts a level the stored counter does not show as won.

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/text.h"
#include "items/level_events.h"
#include "presentation/audio_manager.h"

namespace flow {

class GameManager : public items::LevelEvents {
 public:
  static constexpr const char* kLevelKey = "CurrentLevel";
  static constexpr int kConfettiCount = 4;

  std::string levelKey = kLevelKey;  // stored setting of the counter, set in the scene
  int currentLevel = 1;  // counted from 1; stays at the int maximum once there
  bool started = false;  // player input is accepted
  bool gameOver = false;
  bool gameWon = false;
  bool gameLost = false;
  int score = 0;  // ball-sorting mode: balls still to be sorted

  // Set in the scene.
  engine::Handle<engine::Text> levelText;
  engine::Handle<engine::Text> scoreText;
  engine::Handle<engine::Text> statusText;
  engine::Handle<engine::Text> gameStatusText;
  engine::ObjectRef retryButton;
  engine::ObjectRef nextButton;
  engine::ObjectRef instructionTextObj;
  std::vector<engine::ObjectRef> confList;  // confetti templates, one per confetti position

  std::vector<glm::vec3> confettiPositions;  // world positions of the current win's confetti
  engine::ObjectRef confParent;              // holder of the last win's confetti, or none
  engine::Handle<presentation::AudioManager> am;
  engine::ObjectRef currentLevelTransform;   // holder of the loaded level template (level loader)
  std::string lastRemark;                    // remark of the latest GameFailed ("" after a win), for run reports

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;

  void OnLevelStarted();
  void GameWon();
  // `remark` says why ("INCOMPLETE", "WRONG SIDE", "Fell Down!"); it is not shown.
  void GameFailed(const std::string& remark);
  void DecrementBallCount();
  void Retry();
  void NextLevel();
  void JumpPreviousLevel();
  void JumpNextLevel();
  // Reloads the active scene at the end of the frame; the new controller reads the stored counter.
  void Restart();
  engine::Routine PlayConfetti();
  void CalculateConfettiPositions();
  void StartGameDelay();
  void EnableNextButton();
  // Stores the counter now, with `alongside` (the score keeper's total) in the same transaction.
  void StoreProgress(std::optional<engine::PrefsEntry> alongside = std::nullopt);

 private:
  bool winUnstored_ = false;  // a win's counter waits for the end of the frame to be stored
};

}  // namespace flow
