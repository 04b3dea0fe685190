#pragma once
// The ball-sorting mode's moment of triumph: when a level is won it shows "LEVEL COMPLETE" with
// the number of balls sorted under it, both popping in, and throws the game controller's confetti
// ("PlayConfetti"), in the 1.5 s before the next button appears. The next level start hides both.
//
// Collaborators are found by type when enabled (one game controller and one spawner in the
// scene); the level handlers are subscribed while enabled. The texts are set in the scene.

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/text.h"

namespace flow {
class GameManager;
}

namespace ballsort {

class BallSpawner;

class WinMoment : public engine::Component {
 public:
  static constexpr const char* kCompleteLine = "LEVEL COMPLETE";

  engine::Handle<engine::Text> completeText;  // set in the scene
  engine::Handle<engine::Text> sortedText;    // set in the scene: "12 BALLS SORTED"
  float popSeconds = 0.45f;                   // how long the texts take to pop to full size

  engine::Handle<flow::GameManager> gameManager;
  engine::Handle<BallSpawner> spawner;

  void OnEnable() override;
  void OnDisable() override;

  void OnLevelStarted();
  void OnLevelOver(bool won);

  // "1 BALL SORTED", "12 BALLS SORTED".
  static std::string SortedLine(int sorted);
};

}  // namespace ballsort
