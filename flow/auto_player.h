#pragma once
// The bot behind --autoplay. It plays through the same touches a person would: it takes over the
// input with a scripted provider and taps the HUD's controls at their place on the screen.
//
// Per level: once the level accepts input it touches the screen (the first touch of a level),
// plays for `playSeconds`, then ends the level through the developer menu (win, or with
// `failChance` a failure, drawn from the run's seed); after the end it taps NEXT or RETRY.
// Without --autoplay it switches itself off in Awake and never touches the input.

#include <random>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace engine {
class ScriptedInputProvider;
}

namespace flow {

class GameManager;

class AutoPlayer : public engine::Component {
 public:
  engine::Handle<GameManager> gameManager;  // found by type when not set in the scene
  engine::ObjectRef devButton;   // opens the developer menu
  engine::ObjectRef devPanel;    // the developer menu
  engine::ObjectRef winButton;   // in the menu: ends the level as won
  engine::ObjectRef failButton;  // in the menu: ends the level as failed
  float playSeconds = 2.5f;      // time played before the level is ended
  float failChance = 0.25f;      // share of levels the bot fails (then retries)

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnLevelStarted();
  // Presses the centre of `control` this frame; the release follows next frame.
  bool Tap(const engine::GameObject* control);

  engine::ScriptedInputProvider* script_ = nullptr;  // owned by the input system
  std::mt19937 random_{1};
  bool touching_ = false;
  bool firstTouchDone_ = false;
  bool failThisLevel_ = false;
  float playedSeconds_ = 0.0f;
  float waitSeconds_ = 0.0f;
};

}  // namespace flow
