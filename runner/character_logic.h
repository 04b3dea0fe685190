#pragma once
// The runner of the play scene: one CharacterLogic, reused by every level.
//
// It waits for the first touch of a level, then advances along +z at `currentPlayerSpeed` while
// the first touch's horizontal drag ("Mouse X") steers it sideways within the track, falls under
// `gravityValue`, and reacts to what it touches (contact rules). Cutting collectables and pushing
// their pieces apart are members here too. The runner never turns to face its motion: its facing
// changes only through the victory spin and the resets to `initialRotation`.
//
// Collaborators are found by type in Awake (one each in the play scene); the sound service and
// the tuning panel are taken from their `Instance` in Start. Level events are subscribed while
// enabled. Units: world units and seconds of scaled time; rotations are Euler degrees.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "building/runner_control.h"

namespace engine {
class CharacterController;
class Collider;
class Transform;
}  // namespace engine
namespace flow {
class GameManager;
}
namespace building {
class BuildManager;
class ClippingPlane;
}  // namespace building
namespace presentation {
class AudioManager;
}
namespace slicing {
class MouseSlice;
}
namespace tuning {
class Tweak;
}

namespace items {
class ItemProperties;
class TriggerData;
}  // namespace items

namespace runner {

class CameraFollow;

class CharacterLogic : public building::RunnerControl {
 public:
  // Tuning fields, set in the scene.
  float playerSpeed = 2.0f;     // target forward speed, units per second along +z
  float swipeSpeed = 0.5f;      // steering gain on "Mouse X"
  float rotationFactor = 1.0f;  // victory spin, degrees per second about the up axis
  bool faceUs = true;           // the built model keeps its template's facing; forced true in Awake
  engine::ObjectRef path;       // the track; its local x scale is the track width
  engine::ObjectRef plateParent;  // shown while the model is being built
  float force = 7.0f;           // sideways impulse for pushed pieces

  // Run-time state (and `moving`, which the builder reads too).
  bool moveSideWays = false;    // while clear only gravity moves the character
  bool clampPos = false;        // clamp x to [-xLimit, xLimit] every frame
  bool rotate = false;          // victory spin
  bool passedCompletionCheckUp = false;  // the check gate was passed with a complete model
  bool building = false;        // a build contact began (no rule reads it)
  float currentPlayerSpeed = 0.0f;
  static constexpr float gravityValue = -27.0f;
  glm::vec3 playerVelocity{0.0f};  // only y ever changes
  glm::vec3 move{0.0f};            // displacement of the last moving frame
  glm::vec3 moveDirection{0.0f};   // `move` normalised, or zero
  float x = 0.0f;                  // steering input of this frame
  float xLimit = 0.0f;             // 0.45 x the track's local x scale
  glm::vec3 initialPosition{0.0f};  // world
  glm::vec3 initialRotation{0.0f};  // local Euler degrees
  bool groundedPlayer = true;
  int count = 0;                    // piece tally of the contact rules
  engine::Handle<items::TriggerData> td;   // trigger data of the object touched last
  engine::Handle<items::ItemProperties> ip;  // item properties of the object touched last by a trigger
  glm::vec3 gemFinalPosition{0.0f};   // world target of the last collected gem

  long long cutCount = 0;            // cuts made (mesh slices and fake cuts) since the scene began

  // Collaborators.
  engine::Handle<flow::GameManager> gameManager;
  engine::Handle<building::BuildManager> buildManager;
  engine::Handle<slicing::MouseSlice> mouseSlice;
  engine::Handle<CameraFollow> cameraFollow;
  engine::Handle<building::ClippingPlane> clippingPlane;
  engine::Handle<presentation::AudioManager> am;
  engine::Handle<engine::CharacterController> controller;
  engine::Handle<tuning::Tweak> tweak;            // the tuning panel, taken in Start

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  // Lifecycle and movement.
  void StartPlayer() override;  // one frame later clears `moving`: the runner waits for the next first touch
  void StopPlayer();    // clears `moving`
  void SlowDown() override;     // speed to 70 % of playerSpeed, then recovers through "AttainSpeed"
  void RotateCharacter();     // sets `rotate`
  void SetInitialRotation();  // local rotation back to initialRotation
  void OnLevelStart();
  void OnLevelOver(bool won);  // spins when the game controller's gameWon is set
  void OnEditValueChanged();
  void SetTweakInitialValues();
  engine::Routine AttainSpeed();
  engine::Routine StopPlayerNextFrame();

  // Contact rules.
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;

  // Cutting and pushing.
  void Cut(engine::Collider& touched);
  void SliceTrigger(engine::Collider& touched);
  // lists[0]: pieces on the positive side (pushed to +x), lists[1]: the others (to -x).
  void PushPieces(const std::vector<std::vector<engine::Transform*>>& lists);
  void Push(engine::Transform& piece, int direction);  // direction +1 or -1
  // kind 1: box collider, 0: convex mesh collider; returns the new collider.
  engine::Collider* ReAssignCollider(engine::GameObject& object, int kind);
  void ShowPlate(bool show) override;

  // The cut plane's normal for a displacement direction: `d` turned +90 degrees about the up axis,
  // (d.z, d.y, -d.x). A zero direction (no displacement yet) gives +x, the runner's right.
  static glm::vec3 CutNormal(const glm::vec3& d);

 private:
  // Pieces of the latest cut, kept between cuts so their storage is reused.
  std::vector<std::vector<engine::Transform*>> pieceLists_{2};
};

}  // namespace runner
