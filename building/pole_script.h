#pragma once
// On the pole that carries the model beside the track: a holder of references for the pole's
// content (the blade shown with it) and of the services near it. No behaviour of its own.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace flow {
class GameManager;
}
namespace presentation {
class AudioManager;
}
namespace slicing {
class MouseSlice;
}

namespace building {

class BuildManager;

class PoleScript : public engine::Component {
 public:
  engine::ObjectRef blade;  // set in the scene; not used by code
  engine::Handle<slicing::MouseSlice> mouseSlice;
  engine::Handle<BuildManager> buildManager;
  engine::Handle<flow::GameManager> gameManager;
  engine::Handle<presentation::AudioManager> am;

  void Awake() override;  // finds the slicing service, the model builder and the game controller
  void Start() override;  // takes the sound service
};

}  // namespace building
