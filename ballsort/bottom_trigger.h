#pragma once
// The trigger volume at the end of the ball line: a ball that reaches it while still in the line
// (its collider's parent is a ball root tagged "Left" or "Right") fails the level with
// "Fell Down!". Pushed bodies, pool balls and fragments hang under "FallenBalls" and pass.
// A level that is already over is not failed again. Contacts arrive during the physics step.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace flow {
class GameManager;
}

namespace ballsort {

class BottomTrigger : public engine::Component {
 public:
  engine::Handle<flow::GameManager> gameManager;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace ballsort
