/*
 * Fails the level when a ball that is still in the line enters the trigger volume.
 */
#include "ballsort/bottom_trigger.h"

#include "ballsort/ball_spawner.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "flow/game_manager.h"

namespace ballsort {

void BottomTrigger::Start() { gameManager = world().FindObjectOfType<flow::GameManager>(); }

void BottomTrigger::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& object = other.gameObject();
  engine::Transform* parent = object.transform().parent();
  if (!parent) {
    engine::Log("**********" + object.name() + " has no parent ");
    return;
  }
  // The side tag sits on the ball's root while the collider sits on the body below it, so the
  // parent is what gets compared.
  const engine::GameObject& owner = parent->gameObject();
  if (!owner.CompareTag(BallSpawner::kLeftTag) && !owner.CompareTag(BallSpawner::kRightTag)) return;
  if (gameManager && !gameManager->gameOver) gameManager->GameFailed("Fell Down!");
}

}  // namespace ballsort
