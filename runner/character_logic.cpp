/*
 * Moves the runner along the track, puts it back at each level start and cuts the items it
 * touches. Awake gathers the collaborators and the start pose, and the level events subscribed in
 * OnEnable depend on the game manager it found. While `moving` is set, Update turns input, speed
 * and gravity into one displacement per frame and leaves its direction in `moveDirection`. A mesh
 * cut takes its plane from that direction: Cut goes through SliceTrigger and PushPieces to Push,
 * which makes each piece a loose body.
 */
#include "runner/character_logic.h"

#include "runner/character_contact_rules.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "building/build_manager.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "flow/game_manager.h"
#include "presentation/audio_manager.h"
#include "runner/camera_follow.h"
#include "presentation/destroy_off_camera.h"
#include "building/clipping_plane.h"
#include "items/item_properties.h"
#include "items/trigger_data.h"
#include "slicing/mouse_slice.h"
#include "tuning/tweak.h"

namespace runner {

void CharacterLogic::Awake() {
  engine::World& w = world();
  gameManager = w.FindObjectOfType<flow::GameManager>();
  buildManager = w.FindObjectOfType<building::BuildManager>();
  mouseSlice = w.FindObjectOfType<slicing::MouseSlice>();
  cameraFollow = w.FindObjectOfType<runner::CameraFollow>();
  clippingPlane = w.FindObjectOfType<building::ClippingPlane>();
  controller = GetComponent<engine::CharacterController>();

  // Without these the runner cannot move at all: say so once, by name.
  std::string missing;
  // Gathers the gaps so that one exception names them together: without a manager and a path, the
  // text ends in "a GameManager in the scene, the track object in 'path'".
  auto need = [&missing](bool present, const char* what) {
    if (!present) missing += (missing.empty() ? "" : ", ") + std::string(what);
  };
  need(static_cast<bool>(gameManager), "a GameManager in the scene");
  need(static_cast<bool>(controller), "a CharacterController on its object");
  need(static_cast<bool>(path), "the track object in 'path'");
  if (!missing.empty()) {
    SetEnabled(false);  // no per-frame step or level handlers on a runner that cannot run
    throw std::runtime_error("CharacterLogic on '" + gameObject().name() + "' needs " + missing);
  }
  // The rest is used by single operations; a scene without them still runs, and says what it lacks.
  std::string absent;
  auto note = [&absent](bool present, const char* what) {
    if (!present) absent += (absent.empty() ? "" : ", ") + std::string(what);
  };
  note(static_cast<bool>(buildManager), "BuildManager");
  note(static_cast<bool>(mouseSlice), "MouseSlice");
  note(static_cast<bool>(cameraFollow), "CameraFollow");
  note(static_cast<bool>(clippingPlane), "ClippingPlane");
  if (!absent.empty()) engine::Log("CharacterLogic on '" + gameObject().name() + "': no " + absent + " in the scene");

  faceUs = true;  // only the tuning toggle changes it
  engine::Input().multiTouchEnabled = false;
  // OnLevelStart returns the runner to this pose, so it is read before anything here moves it. The
  // position is in world space and the rotation is local; the resets must use the matching
  // setters.
  initialPosition = transform().position();
  initialRotation = transform().localEulerAngles();
  groundedPlayer = true;
  // The clamp is symmetric about x = 0, so this is a half width: a track scaled to 4 gives 1.8,
  // which keeps the runner's centre 0.2 inside either edge. It is read once, so a later change of
  // the track's scale has no effect.
  xLimit = 0.45f * path->transform().localScale().x;

  // Loose pieces start inside the runner's capsule: they must neither block it nor be shoved by it.
  if (gameObject().layer() != 0 && gameObject().layer() != engine::kLoosePiecesLayer)
    engine::Physics::IgnoreLayerCollision(engine::kLoosePiecesLayer, gameObject().layer());
  else
    engine::Log("CharacterLogic on '" + gameObject().name() +
                "': put the runner on a layer of its own, or cut pieces will collide with it");
}

void CharacterLogic::OnEnable() {
  gameManager->levelStartedEvent.Subscribe(this, &CharacterLogic::OnLevelStart);
  gameManager->levelOverEvent.Subscribe(this, &CharacterLogic::OnLevelOver);
}

void CharacterLogic::OnDisable() {
  if (!gameManager) return;  // the controller may go first when the scene unloads
  gameManager->levelStartedEvent.Unsubscribe(this);
  gameManager->levelOverEvent.Unsubscribe(this);
}

void CharacterLogic::Start() {
  am = presentation::AudioManager::Instance;
  tweak = tuning::Tweak::Instance;
  if (!tweak) throw std::runtime_error("CharacterLogic on '" + gameObject().name() + "': no tuning panel (Tweak) in the scene");
  tweak->valueChange.Subscribe(this, &CharacterLogic::OnEditValueChanged);
  SetTweakInitialValues();
}

void CharacterLogic::SetTweakInitialValues() {
  // The setters number their slots from 1, while OnEditValueChanged reads the lists from 0: field
  // 2 comes back as ifValueList[1] and toggle 1 as tList[0]. Change both methods together.
  tweak->SetIF(2, swipeSpeed, "Swipe Speed");
  tweak->SetToggle(1, faceUs, "FaceUs");
}

void CharacterLogic::OnEditValueChanged() {
  if (!tweak) return;
  swipeSpeed = tweak->ifValueList[1];
  // A live toggle wins; the stored value stands in when the panel has no toggle object in that
  // slot.
  faceUs = tweak->tList[0] ? tweak->tList[0]->isOn : tweak->tValueList[0];
}

void CharacterLogic::Update() {
  engine::InputSystem& input = engine::Input();
  const float dt = world().time().deltaTime;

  // The frame that opens this gate runs straight on into the movement below. Once the game is
  // over, a touch no longer sets the runner going.
  if (!moving && gameManager->started && !gameManager->gameOver && input.touchCount() > 0) {
    moving = true;
    if (gameManager->instructionTextObj) gameManager->instructionTextObj->SetActive(false);
  }

  if (moving) {
    x = 0.0f;
    if (input.touchCount() > 0) {
      x = input.GetAxis("Mouse X");
      // The frame a finger lands carries the jump from wherever the pointer was: no steering.
      if (input.GetTouch(0).phase == engine::TouchPhase::Began) x = 0.0f;
    }

    groundedPlayer = controller->isGrounded();
    // Clearing the fall speed on the ground stops gravity from piling up during a long run. This
    // frame's gravity is still added afterwards, so a grounded runner is pressed down a little:
    // with dt = 0.02 the speed is -0.54 and the step -0.0108.
    if (groundedPlayer && playerVelocity.y < 0.0f) playerVelocity.y = 0.0f;
    playerVelocity.y += gravityValue * dt;

    move = moveSideWays ? glm::vec3(x * swipeSpeed * dt, 0.0f, currentPlayerSpeed * dt) : glm::vec3(0.0f);
    move += playerVelocity * dt;
    controller->Move(move);
    // This is the requested displacement, fall included, not what collisions or the clamp below
    // leave of it. The zero test matters when dt is 0: dividing would put NaN into the direction
    // that CutNormal reads.
    const float length = glm::length(move);
    moveDirection = length > 0.0f ? move / length : glm::vec3(0.0f);

    if (clampPos) {
      glm::vec3 position = transform().position();
      position.x = std::clamp(position.x, -xLimit, xLimit);
      transform().SetPosition(position);
    }
  }

  // Kept outside the `moving` block so that the victory spin carries on after the runner has
  // stopped.
  if (rotate) {
    // Adding to the yaw of the Euler angles is a turn about the parent's up axis; done on the
    // rotation itself so the angle never wraps through a different Euler triple.
    const glm::quat spin = glm::angleAxis(glm::radians(rotationFactor * dt), glm::vec3(0.0f, 1.0f, 0.0f));
    transform().SetLocalRotation(spin * transform().localRotation());
  }
}

void CharacterLogic::StartPlayer() { StartRoutine("StopPlayerNextFrame", StopPlayerNextFrame()); }

engine::Routine CharacterLogic::StopPlayerNextFrame() {
  co_await engine::NextFrame();
  moving = false;
}

void CharacterLogic::StopPlayer() { moving = false; }

void CharacterLogic::SlowDown() {
  // With playerSpeed 2 the speed drops to 1.4, leaving a gap of 0.6 for AttainSpeed to close.
  currentPlayerSpeed = playerSpeed * 0.7f;
  StartRoutine("AttainSpeed", AttainSpeed());
}

engine::Routine CharacterLogic::AttainSpeed() {
  // Each frame closes 5 % of the remaining gap, so the recovery is counted in frames: a gap of 0.6
  // falls below 0.05 after 49 steps. The steps shrink with the gap, so the last bit is closed by
  // the assignment after the loop.
  while (playerSpeed - currentPlayerSpeed > 0.05f) {
    currentPlayerSpeed += (playerSpeed - currentPlayerSpeed) * 0.05f;
    co_await engine::NextFrame();
  }
  currentPlayerSpeed = playerSpeed;
}

void CharacterLogic::RotateCharacter() { rotate = true; }
void CharacterLogic::SetInitialRotation() { transform().SetLocalEulerAngles(initialRotation); }

void CharacterLogic::OnLevelStart() {
  ShowPlate(false);
  passedCompletionCheckUp = false;
  // Each level's tally counts only its own pieces.
  ResetContactRules(*this);
  moveSideWays = true;
  moving = false;
  // Ends a pending StopPlayerNextFrame and any recovery left from the previous level. It must stay
  // ahead of SlowDown, whose new AttainSpeed would otherwise be stopped too.
  StopAllRoutines();
  clampPos = true;
  rotate = false;
  if (cameraFollow) cameraFollow->freezeX = true;
  transform().SetPosition(initialPosition);
  transform().SetLocalEulerAngles(initialRotation);
  // The recovery does not depend on `moving`, so it progresses while the runner waits; a player
  // who touches late starts at full speed.
  SlowDown();
}

void CharacterLogic::OnLevelOver(bool won) {
  (void)won;  // the controller's flag decides, as the flag is what later reads see too
  if (gameManager->gameWon) rotate = true;
}

// A level direction lies within its own cut plane: (0.6, 0, 0.8) gives (0.8, 0, -0.6), and their
// dot product is 0. Since y is carried over, a falling runner tilts the plane. The exact
// comparison with zero works because Update stores an exact zero vector.
glm::vec3 CharacterLogic::CutNormal(const glm::vec3& d) {
  if (d == glm::vec3(0.0f)) return {1.0f, 0.0f, 0.0f};
  return {d.z, d.y, -d.x};
}

// `ip` must already belong to the touched item, since it alone chooses the path. The fake path
// counts its cut here because it returns before SliceTrigger, which counts its own.
void CharacterLogic::Cut(engine::Collider& touched) {
  if (ip && ip->fakeCut) {
    ip->DoFakeCut(transform().position().x);
    ++cutCount;
    return;
  }
  SliceTrigger(touched);
}

void CharacterLogic::SliceTrigger(engine::Collider& touched) {
  if (!mouseSlice)
    throw std::runtime_error("CharacterLogic: cannot cut '" + touched.gameObject().name() +
                             "': no MouseSlice (slicing service) in the scene");
  engine::GameObject& item = touched.gameObject();
  // SliceObjects receives only a point and a normal, so the item is given its layer and tag before
  // the call.
  item.SetLayer(engine::kLoosePiecesLayer);
  item.SetTag("Sliceable");
  const glm::vec3 normal = CutNormal(moveDirection);
  item.transform().SetParent(nullptr, true);
  const slicing::SliceResult result = mouseSlice->SliceObjects(transform().position(), normal);
  for (std::size_t side = 0; side < 2; ++side) {
    // Cleared even when the result has fewer than two sides; otherwise pieces of the previous cut
    // would be pushed again.
    pieceLists_[side].clear();
    if (side < result.size())
      for (const engine::ObjectRef& piece : result[side])
        if (piece) pieceLists_[side].push_back(&piece->transform());
  }
  ++cutCount;
  PushPieces(pieceLists_);
}

void CharacterLogic::PushPieces(const std::vector<std::vector<engine::Transform*>>& lists) {
  if (!lists.empty())
    for (engine::Transform* piece : lists[0]) Push(*piece, 1);
  if (lists.size() > 1)
    for (engine::Transform* piece : lists[1]) Push(*piece, -1);
}

void CharacterLogic::Push(engine::Transform& piece, int direction) {
  engine::GameObject& object = piece.gameObject();
  // The tag picks the shape, so it has to be read before the next line overwrites it: "Rainbow"
  // gets a box, anything else a convex hull.
  engine::Collider* collider = ReAssignCollider(object, object.CompareTag("Rainbow") ? 1 : 0);
  object.SetTag("Untagged");
  if (collider) collider->isTrigger = false;
  auto* body = object.GetComponent<engine::Rigidbody>();
  if (!body)
    throw std::runtime_error("CharacterLogic: cannot push '" + object.name() +
                             "': it has no Rigidbody (cuttable items need a kinematic one)");
  // Must come before AddForce, because a kinematic body does not respond to forces.
  body->isKinematic = false;
  // The touched object's own force applies only if it has trigger data that does not defer to the
  // runner. With the default 7 and direction -1, the impulse is -7 along x.
  const float f = (td && !td->useCharacterValue) ? td->force : force;
  body->AddForce({f * static_cast<float>(direction), 0.0f, 0.0f}, engine::ForceMode::Impulse);
  if (!object.GetComponent<presentation::DestroyOffCamera>()) object.AddComponent<presentation::DestroyOffCamera>();
}

engine::Collider* CharacterLogic::ReAssignCollider(engine::GameObject& object, int kind) {
  auto* old = object.GetComponent<engine::Collider>();
  if (old) world().Destroy(old);
  if (kind == 1) return object.AddComponent<engine::BoxCollider>();
  if (kind == 0) {
    auto* hull = object.AddComponent<engine::MeshCollider>();
    // A moving, non-kinematic body needs a convex hull; physics engines generally do not simulate
    // one with a concave mesh.
    hull->convex = true;
    return hull;
  }
  return old;
}

void CharacterLogic::ShowPlate(bool show) {
  if (plateParent) plateParent->SetActive(show);
}

}  // namespace runner
