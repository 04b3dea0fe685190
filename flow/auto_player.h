#pragma once
// The bot behind --autoplay. It plays through the same touches a person would: it takes over the
// input with a scripted provider and taps the HUD's controls at their place on the screen.
//
// Per level: once the level accepts input it looks at the track as a player would (the objects
// tagged as collectables, and the runner tagged "Player"), puts a finger down (the first touch
// of a level) and steers by dragging it: towards the nearest build-coloured item ahead, away from
// destroy-coloured items and obstacles close ahead. The drag is turned into "Mouse X" the way a
// phone does (pixels of a 1080-pixel-wide screen). When the finger nears the screen's edge it is
// lifted and put down again in the middle. Once the runner has passed the last item it saw (or
// after `playSeconds`), it lifts the finger and ends the level through the developer menu (win,
// or with `failChance` a failure, drawn from the run's seed); after the end it taps NEXT or RETRY.
// Everything it draws comes from the run's seed, so a seed replays the same run.
// Without --autoplay it switches itself off in Awake and never touches the input.

#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include <glm/glm.hpp>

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
  float playSeconds = 2.5f;      // longest time played before the level is ended
  float failChance = 0.25f;      // share of levels the bot fails (then retries)

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnLevelStarted();
  // Presses the centre of `control` this frame; the release follows next frame.
  bool Tap(const engine::GameObject* control);
  // Looks over the track once the level accepts input: the runner and the items to aim at or avoid.
  void LookAtTrack();
  // Where the runner should be now (world x), from what lies ahead of it.
  float ChooseLane(const glm::vec3& runner) const;
  // Moves the held finger so the runner heads for `laneX`; false when the finger must regrip.
  void Steer(const glm::vec3& runner, float laneX);

  struct SeenItem {
    engine::ObjectRef object;
    bool wanted;   // build-coloured: run through it; else keep clear of it
    float aim;     // world x offset from its centre the bot aims at (a player is not exact)
  };

  engine::ScriptedInputProvider* script_ = nullptr;  // owned by the input system
  std::mt19937 random_{1};
  std::mt19937 aimRandom_{2};  // kept apart so the aims do not change which levels fail
  engine::ObjectRef runner_;
  std::vector<SeenItem> items_;
  float lastItemZ_ = 0.0f;
  bool looked_ = false;
  bool holding_ = false;      // the steering finger is down
  bool regrip_ = false;       // lift the finger this frame and put it down again next frame
  glm::vec2 finger_{0.0f};
  bool touching_ = false;
  bool firstTouchDone_ = false;
  bool failThisLevel_ = false;
  float playedSeconds_ = 0.0f;
  float waitSeconds_ = 0.0f;
};

}  // namespace flow
