#pragma once
// The game camera: follows the runner at a fixed offset with critically damped smoothing, turns to
// the model and widens its view when a level ends, and starts the confetti after a win. At every
// level start it snaps back to where it began.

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
class LevelSetter;
}  // namespace flow
namespace building {
class BuildManager;
}
namespace runner {
class CharacterLogic;
}

namespace presentation {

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
  bool followTarget = false;
  engine::ObjectRef lookAtRef;
  glm::vec3 speed{0.0f};      // smoothing velocity state

  engine::Handle<flow::GameManager> gameManager;
  engine::Handle<building::BuildManager> buildManager;
  engine::Handle<flow::LevelSetter> levelSetter;
  engine::Handle<runner::CharacterLogic> characterLogic;

  void OnLevelLoaded();
  void OnLevelOver(bool won);
  void StopFollow();
};

}  // namespace presentation
