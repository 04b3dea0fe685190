/*
 * Drives the camera from two sources: LateUpdate moves it while followTarget is set, and the game
 * manager's level events reset it or start the closing turn and zoom. OnEnable records the pose
 * and view to return to, and Start derives the follow offset from the scene layout. A level's end
 * does not clear followTarget, so position can still follow while the tween changes rotation.
 */
#include "runner/camera_follow.h"

#include <cmath>

#include "building/build_manager.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/camera_framing.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween.h"
#include "flow/game_manager.h"
#include "presentation/smooth_damp.h"
#include "runner/character_logic.h"

namespace runner {
namespace {
// SmoothDamp turns this into a rate of 2 / 0.1 = 20 per second: starting at rest, about 41% of a
// gap is left after 0.1 s and 9% after 0.2 s.
constexpr float kSmoothTime = 0.1f;  // seconds: the follow lags the runner by about this much
}  // namespace

void CameraFollow::OnEnable() {
  engine::World& w = world();
  characterLogic = w.FindObjectOfType<runner::CharacterLogic>();
  gameManager = w.FindObjectOfType<flow::GameManager>();
  buildManager = w.FindObjectOfType<building::BuildManager>();
  initialPosition = transform().position();
  initialRotation = transform().rotation();
  cam = GetComponent<engine::Camera>();
  if (cam) initilFov = cam->fieldOfView;
  if (gameManager) {
    gameManager->levelStartedEvent.Subscribe(this, &CameraFollow::OnLevelLoaded);
    gameManager->levelOverEvent.Subscribe(this, &CameraFollow::OnLevelOver);
  }
}

void CameraFollow::OnDisable() {
  if (!gameManager) return;
  gameManager->levelStartedEvent.Unsubscribe(this);
  gameManager->levelOverEvent.Unsubscribe(this);
}

void CameraFollow::Start() {
  const glm::vec3 position = transform().position();
  targetPos = position;
  initialX = position.x;
  initialY = position.y;
  // With the runner at (0, 1, 0) and the camera at (0, 5, -8), offset is (0, -4, 8); once the
  // runner reaches z = 10, LateUpdate aims for (0, 5, 2).
  if (target) offset = target->transform().position() - position;
  else engine::Log("CameraFollow on '" + gameObject().name() + "': no target set in the scene; the camera stays put");
}

void CameraFollow::LateUpdate() {
  if (!followTarget || !target) return;
  targetPos = target->transform().position() - offset;
  if (freezeX) targetPos.x = initialX;
  if (freezeY) targetPos.y = initialY;
  // Added after the freezes, so a frozen axis can still give way to keep the model in view.
  targetPos += FramingShift(targetPos);
  transform().SetPosition(presentation::SmoothDamp(transform().position(), targetPos, speed, kSmoothTime, world().time().deltaTime));
}

// Tests the goal position rather than the camera's present one, using the current rotation and
// field of view. The sideways amount lies on the camera's own x axis, so the rotation turns it
// into a world vector.
glm::vec3 CameraFollow::FramingShift(const glm::vec3& position) const {
  const engine::GameObject* model = buildManager ? buildManager->target.get() : nullptr;
  const auto* renderer = model ? model->GetComponentInChildren<engine::MeshRenderer>() : nullptr;
  if (!renderer || !cam) return glm::vec3(0.0f);
  const engine::CameraPose pose{position, transform().rotation(), cam->fieldOfView, cam->aspect()};
  return transform().rotation() * glm::vec3(engine::SidewaysShiftToFrame(pose, renderer->bounds(), framingMargin), 0.0f, 0.0f);
}

void CameraFollow::OnLevelLoaded() {
  // The contact rules ignore touches while the runner is not moving.
  if (characterLogic) characterLogic->moving = false;
  transform().SetPositionAndRotation(initialPosition, initialRotation);
  if (cam) cam->fieldOfView = initilFov;
  // The last level's motion must not carry the snapped-back camera away again.
  speed = glm::vec3(0.0f);
  followTarget = true;
}

void CameraFollow::OnLevelOver(bool won) {
  if (lookAtRef) world().Destroy(lookAtRef.get());
  // Cleared here because without a renderer no new marker replaces the destroyed one.
  lookAtRef = engine::ObjectRef();
  const engine::GameObject* model = buildManager ? buildManager->target.get() : nullptr;
  const auto* renderer = model ? model->GetComponentInChildren<engine::MeshRenderer>() : nullptr;

  engine::TweenHandle turn;
  if (renderer) {
    engine::GameObject* lookAt = world().CreateObject("LookAt");
    lookAt->transform().SetPosition(renderer->bounds().center);
    lookAtRef = lookAt;
    const glm::vec3 e0 = transform().localEulerAngles();
    // LookAt is used only to read the final angles; the old ones are put back at once so the tween
    // starts from the present view.
    transform().LookAt(lookAt->transform().position());
    const glm::vec3 e1 = transform().localEulerAngles();
    transform().SetLocalEulerAngles(e0);
    turn = engine::Tween::LocalRotate(transform(), e1, camTransitTime).SetEase(engine::Ease::OutCubic);
  } else {
    engine::Log("CameraFollow: the level ended without a model to turn to; the camera only widens its view");
  }

  // The callbacks run over later frames, so they capture handles and check them instead of relying
  // on this component.
  engine::Handle<engine::Camera> camera = cam;
  engine::TweenHandle zoom = engine::Tween::Value(initilFov, zoomOutFov, camTransitTime, [camera](float fov) {
                               if (camera) camera->fieldOfView = fov;
                             }).SetEase(engine::Ease::OutCubic);
  if (const engine::Camera* main = engine::Camera::main()) zoom.SetOwner(main->gameObject());

  // The confetti follows the turn; without a turn, the zoom of the same length stands in for it.
  engine::Handle<flow::GameManager> controller = gameManager;
  // A lost level gets the same turn and zoom, but no confetti.
  if (won) {
    (renderer ? turn : zoom).OnComplete([controller] {
      if (controller) controller->StartRoutine("PlayConfetti");
    });
  }
}

void CameraFollow::StopFollow() { followTarget = false; }

}  // namespace runner
