#pragma once
// Takes the --screenshots pictures of each level at five moments of play, named after the level
// and the moment: `level01-1-first-touch.png`, `level01-2-mid-level.png`,
// `level01-3-check-gate.png`, `level01-4-finale.png`, `level01-5-final-score.png`.
//
// The moments come from the game's own state, looked at once a frame in LateUpdate (after every
// Update has moved the game on, before the frame is drawn): the runner starts moving (the first
// touch), the model's progress bar reaches half (upCount >= count / 2), the check gate is passed
// with a complete model, the builder's lava finale begins, and the won level's final score shows
// (score x multiplier, in the frame of the win: a run that ends with that level still gets it). Each moment is taken at most once per level
// attempt; a level that is lost ends its series early, and a retried level's pictures replace
// the earlier attempt's. Without a --screenshots folder (the render system's
// screenshotDirectory is empty) it does nothing.
//
// Collaborators are found by type in Awake when not set in the scene (one each in the play scene).

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace runner {
class CharacterLogic;
}
namespace building {
class BuildManager;
}

namespace flow {
class GameManager;
}

namespace play {

class MomentScreenshots : public engine::Component {
 public:
  enum Moment { kFirstTouch, kMidLevel, kCheckGate, kFinale, kFinalScore, kMomentCount };

  engine::Handle<flow::GameManager> gameManager;
  engine::Handle<runner::CharacterLogic> characterLogic;
  engine::Handle<building::BuildManager> buildManager;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  // "level07-3-check-gate.png": the level with two digits at least, then the moment.
  static std::string FileName(int level, Moment moment);

 private:
  void OnLevelStarted();
  bool Reached(Moment moment) const;

  int level_ = 0;        // the level being played (the controller counts on at a win)
  int nextMoment_ = kMomentCount;  // the next moment to take; kMomentCount: none before a level starts
};

}  // namespace play
