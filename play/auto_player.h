#pragma once
// The bot behind --autoplay. It plays through the same touches a person would: it takes over the
// input with a scripted provider and taps the HUD's controls at their place on the screen.
//
// Per level: once the level accepts input it looks over the track as a player would, once: the
// runner (tagged "Player") and every object whose tag says what it is to a player (build-coloured
// pieces, build zones and gems to run through; destroy-coloured items, lava and obstacles to keep
// clear of, the multiplier zone's walls included), each as the ground box its visible meshes
// cover. It then puts a finger down (the first touch of a level) and steers by dragging it
// towards the lane a LanePlanner picks from what lies ahead; a thing that was cut (retagged) or
// removed no longer counts. The drag is turned into "Mouse X" the way a phone does (pixels of a
// 1080-pixel-wide screen). When the finger nears the screen's edge it is lifted and put down
// again in the middle. It plays each level to its real end (the finale, the check gate, a lost
// model); then it lifts the finger, watches the result for `resultSeconds` (the camera's turn,
// the confetti, the scores) and taps NEXT or RETRY.
//
// Like a player it is not exact: it aims at a point of each piece drawn from the run's seed, so a
// seed replays the same run. Below the expert skill (--autoplay-skill, figures in
// options/bot_skill.h) it is also slow, short-sighted and unsteady as a person is: it steers for
// the lane it chose `reactionSeconds` ago, plans over less of the track, its finger wobbles (a
// drift drawn from the seed) and it takes some items for the other colour when it looks at the
// track. Without --autoplay it switches itself off in Awake and never touches the input.

#include <array>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "options/bot_skill.h"
#include "play/lane_planner.h"

namespace engine {
class ScriptedInputProvider;
}

namespace flow {
class GameManager;
}

namespace play {

class AutoPlayer : public engine::Component {
 public:
  engine::Handle<flow::GameManager> gameManager;  // found by type when not set in the scene
  float aimError = 0.25f;   // world units: how far from a piece's middle the bot may aim
  float lookAhead = 14.0f;  // world units ahead of the runner that the bot plans for
  float resultSeconds = 2.0f;  // how long it watches the end of a level before tapping on

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnLevelStarted();
  // Presses the centre of `control` this frame; the release follows next frame.
  bool Tap(const engine::GameObject* control);
  // Looks over the track once the level accepts input: the runner and what lies on the track.
  void LookAtTrack();
  void See(engine::GameObject& object, TrackThing::Kind kind);
  // The things still on the track as the player sees them now.
  void CollectVisible();
  // Moves the held finger so the runner heads for `laneX`.
  void Steer(const glm::vec3& runner, float laneX);
  // Notes the lane chosen now and returns the one chosen `reactionSeconds` ago (`fallback` while
  // the level is younger than that).
  float ReactedLane(float chosen, float fallback);
  // What a person of the bot's skill takes `kind` for: a colour may be mistaken.
  TrackThing::Kind Judge(const char* tag, TrackThing::Kind kind);

  struct SeenThing {
    engine::ObjectRef object;
    const char* tag;  // the tag it was seen with: a cut piece is retagged and no longer counts
    TrackThing footprint;
  };

  struct ChosenLane {
    double time;  // scaled seconds of the choice
    float lane;
  };

  engine::ScriptedInputProvider* script_ = nullptr;  // owned by the input system
  std::mt19937 aimRandom_{2};
  options::BotSkill skill_;
  std::mt19937 skillRandom_{3};  // the skill's draws only, so the expert's aim stays as it was
  float wobble_ = 0.0f;          // the finger's drift now, "Mouse X" per step
  std::array<ChosenLane, 256> chosen_{};  // ring of the latest choices (256 steps > 4 s)
  std::size_t chosenNext_ = 0;
  std::size_t chosenCount_ = 0;
  LanePlanner planner_;
  engine::ObjectRef runner_;
  std::vector<SeenThing> seen_;
  std::vector<TrackThing> visible_;  // refilled every frame; its storage is kept
  float lane_ = 0.0f;
  bool looked_ = false;
  bool holding_ = false;      // the steering finger is down
  bool regrip_ = false;       // lift the finger this frame and put it down again next frame
  glm::vec2 finger_{0.0f};
  bool touching_ = false;
  bool firstTouchDone_ = false;
  float waitSeconds_ = 0.0f;
};

}  // namespace play
