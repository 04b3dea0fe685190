#pragma once
// Added by the ball spawner to the body of a ball pushed to the wrong side. 0.1 s after it starts
// ("EnableCollision", a delayed call by name) the body's next new contact bursts it: ten small
// fragments of its colour drop from where it was (under the spawner's "FallenBalls"), the body
// stops being drawn and touched, the explosion sound plays, and the level fails with
// "WRONG SIDE". It bursts at most once.
//
// A level that is already over (an earlier burst, a ball at the bottom) is not failed again: the
// ball still bursts, but the controller hears one failure per level.
//
// Contacts arrive during the physics step (OnCollisionEnter); the fragments join the simulation
// at the next step.

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace flow {
class GameManager;
}

namespace ballsort {

class BallSpawner;

class ExplosionScript : public engine::Component {
 public:
  static constexpr int kFragmentCount = 10;
  static constexpr float kFragmentScale = 0.25f;
  static constexpr float kFragmentSpread = 0.2f;  // each offset axis is uniform in [-spread, spread]
  static constexpr float kArmingSeconds = 0.1f;

  bool collide = false;   // contacts count
  bool collided = false;  // the burst has happened
  engine::Handle<BallSpawner> ballSpawner;
  engine::Handle<flow::GameManager> gameManager;

  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  void Explosion();
  void EnableCollision();
};

}  // namespace ballsort
