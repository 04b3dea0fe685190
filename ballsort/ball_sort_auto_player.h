#pragma once
// The bot behind --autoplay in the ball-sorting scene. It plays as a person who sees the screen:
// it looks at the colour of the front ball, finds the badge swatch nearest to it, and taps that
// badge's half of the screen; after the end of a level it taps NEXT or RETRY. Taps go through a
// scripted input provider it installs, one frame down, then up, then `tapPause` seconds of rest.
// Below the expert skill (--autoplay-skill, figures in options/bot_skill.h) it looks at each new front
// ball for `sortLookSeconds` before it taps, and takes some balls for the other badge's colour
// (tapping the wrong half), each choice drawn from the run's seed.
// Without --autoplay it switches itself off in Awake and never touches the input.

#include <random>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "options/bot_skill.h"

namespace engine {
class ScriptedInputProvider;
}
namespace flow {
class GameManager;
}

namespace ballsort {

class BallSpawner;

class BallSortAutoPlayer : public engine::Component {
 public:
  engine::Handle<flow::GameManager> gameManager;  // found by type when not set in the scene
  engine::Handle<BallSpawner> ballSpawner;        // found by type when not set in the scene
  float tapPause = 0.15f;  // seconds between two taps

  void Awake() override;
  void Update() override;

  // -1 when `color` is nearest to a shown swatch of the left badge, +1 for the right badge, 0 when
  // no swatch is shown.
  int SideOfColour(const engine::Color& color) const;

 private:
  bool TapControl(const engine::GameObject* control);
  void TapScreen(float xFraction);

  engine::ScriptedInputProvider* script_ = nullptr;  // owned by the input system
  options::BotSkill skill_;
  std::mt19937 skillRandom_{3};
  engine::ObjectRef judgedBall_;  // the front ball the choice below is for
  int judgedSide_ = 0;            // the side it will tap for that ball
  float lookSeconds_ = 0.0f;      // left to look at it before the tap
  bool touching_ = false;
  float waitSeconds_ = 0.0f;
};

}  // namespace ballsort
