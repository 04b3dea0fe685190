#pragma once
// The level score and the running total of every won level.
//
// The model builder adds 1 point per piece built into the model and 2 per piece stacked on the
// second leg; the finale hands over the multiplier through DisplayScores, which shows the
// multiplier and the final score (score x multiplier) and adds the final score to the total
// stored under "TotalScore". The total is read from the stored settings once, when the first
// score keeper wakes; from then on the one in memory is the master. Sums and products stop at
// the ends of int (2147483647) rather than wrapping to the other sign.
//
// Lifetime: the first ScoreManager to wake publishes itself in `Instance` and keeps its object
// (with the object's root) across scene loads. A later one (the reloaded scene's copy) hands the new scene's game
// controller and its texts to the kept instance, so the score keeps being reset and shown after a
// reload, and then destroys its own object. Level events are subscribed while enabled. The texts
// carried on the kept object are drawn (their canvas enabled) only while a runner scene's game
// controller is heard: another mode's scene, which has no score keeper of its own, does not show
// the runner's score and total.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/text.h"

namespace engine {
class Canvas;
}
namespace flow {
class GameManager;
}

namespace building {

class ScoreManager : public engine::Component {
 public:
  static constexpr const char* kTotalScoreKey = "TotalScore";
  static engine::Handle<ScoreManager> Instance;

  int score = 0;       // points of the current level
  int totalScore = 0;  // over all won levels
  int lastMultiplier = 0;  // the multiplier DisplayScores showed in this level; 0 before (and without) one
  engine::Handle<engine::Text> scoreText;
  engine::Handle<engine::Text> multiplierText;
  engine::Handle<engine::Text> finalScoreText;
  engine::Handle<engine::Text> totalScoreText;
  engine::Handle<flow::GameManager> gameManager;  // the controller whose events are heard
  engine::Handle<engine::Canvas> canvas;          // on the score keeper's object, if any

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;  // shows or hides `canvas` as a controller is heard or gone

  void IncrmentScore(int point);  // score += point, shown at once
  void DecrmentScore(int point);  // score -= point; the display is left as it is
  // Shows the multiplier and the final score, adds score x multiplier to the total and stores it,
  // in one transaction with the controller's level counter (which GameWon has advanced before).
  void DisplayScores(int multiplier);
  void OnLevelStart();
  void OnLevelOver(bool won);

  // Listens to `controller`'s level events from now on (and no longer to the previous one's).
  void ListenTo(flow::GameManager* controller);
  // Takes a reloaded scene's controller from `duplicate`, and its texts in place of those that
  // went with the unloaded scene; the kept total is shown in the total text.
  void TakeOverFrom(const ScoreManager& duplicate);

 private:
  void Subscribe();
  void Unsubscribe();
};

}  // namespace building
