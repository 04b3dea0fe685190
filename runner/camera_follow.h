#pragma once
// The game camera: follows the runner at a fixed offset with critically damped smoothing, turns to
// the model and widens its view when a level ends, and starts the confetti after a win. At every
// level start it snaps back to where it began.
//
// Following runs in LateUpdate, after the runner has moved: the camera heads for the runner's
// position minus `offset` (world units) through critically damped smoothing of 0.1 s, with x and/or
// y held at their start values under `freezeX` / `freezeY`; its rotation is left alone. Wherever
// the runner goes, the camera then slides sideways as little as it must to keep the model's
// render box within `framingMargin` (a fraction of the view's width) of the view's sides, so the
// figure on its pole beside the runner stays in view on narrow screens too. The end
// of a level turns the camera to the centre of the model's render box (`buildManager->target`)
// and widens the field of view (degrees) to `zoomOutFov`, both over `camTransitTime` seconds with
// an ease-out cubic; after a win the game controller's "PlayConfetti" routine starts when the
// turn completes. Collaborators are found by type when enabled.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace engine {
class Camera;
}
namespace flow {
class GameManager;
}
namespace building {
class BuildManager;
}

namespace runner {

class CharacterLogic;

class CameraFollow : public engine::Component {
 public:
  engine::ObjectRef target;   // the runner
  glm::vec3 offset{0.0f};     // target position - camera position, before the first frame
  glm::vec3 targetPos{0.0f};
  float initialX = 0.0f;
  float initialY = 0.0f;
  bool freezeX = false;
  bool freezeY = false;
  glm::vec3 initialPosition{0.0f};
  glm::quat initialRotation{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Handle<engine::Camera> cam;
  float initilFov = 60.0f;
  float zoomOutFov = 70.0f;
  float camTransitTime = 1.5f;
  float framingMargin = 0.04f;  // fraction of the view's width kept free beside the model
  bool followTarget = false;
  engine::ObjectRef lookAtRef;
  glm::vec3 speed{0.0f};      // smoothing velocity state

  engine::Handle<flow::GameManager> gameManager;
  engine::Handle<building::BuildManager> buildManager;
  engine::Handle<CharacterLogic> characterLogic;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void LateUpdate() override;

  void OnLevelLoaded();
  void OnLevelOver(bool won);
  void StopFollow();

 private:
  // The sideways slide (world units, along the camera's right axis) that keeps the model in view
  // from a camera at `position`; 0 without a model or a camera.
  glm::vec3 FramingShift(const glm::vec3& position) const;
};

}  // namespace runner
