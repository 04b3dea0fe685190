/*
 * Drives a runner forward from its first frame, steers it by the pointer and slices the rollable
 * items it enters. Awake and Start throw if a required collaborator is absent, because Update and
 * the trigger handler use them unchecked; only the sound service is optional. Each cut takes its
 * plane from the blade's current pose, passes it to the slicer and turns the returned pieces into
 * loose bodies.
 */
#include "runner/move_forards.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "presentation/audio_manager.h"
#include "slicing/mouse_slice.h"

namespace runner {

void MoveForards::Awake() {
  mouseSlice = world().FindObjectOfType<slicing::MouseSlice>();
  am = presentation::AudioManager::Instance;
  if (!mouseSlice) throw std::runtime_error("MoveForards on '" + gameObject().name() + "': no MouseSlice in the scene");
  if (!blade) throw std::runtime_error("MoveForards on '" + gameObject().name() + "': no blade set in the scene");
  if (!path) throw std::runtime_error("MoveForards on '" + gameObject().name() + "': no path set in the scene");
  // The halves it leaves behind tumble freely; the runner passes through them as it does the row.
  engine::Physics::IgnoreLayerCollision(gameObject().layer(), engine::kRollersLayer);
}

void MoveForards::Start() {
  controller = gameObject().GetComponent<engine::CharacterController>();
  if (!controller)
    throw std::runtime_error("MoveForards on '" + gameObject().name() + "': needs a CharacterController on its object");
  // A half width about x = 0: a track scaled to 4 gives 1.5, which leaves 0.5 to either edge.
  xLimit = 0.375f * path->transform().localScale().x;
}

void MoveForards::Update() {
  const float delta = world().time().deltaTime;
  groundedPlayer = controller->isGrounded();
  // Reset before gravity is added, so the fall speed cannot build up on the ground; at 0.02 s a
  // grounded frame moves down only about 0.004.
  if (groundedPlayer && playerVelocity.y < 0.0f) playerVelocity.y = 0.0f;
  x = engine::Input().GetAxis("Mouse X");
  move = glm::vec3(x * swipeSpeed * delta, 0.0f, playerSpeed * delta);
  controller->Move(move);
  // Gravity is a second displacement of its own, after the horizontal one.
  playerVelocity.y += gravityValue * delta;
  controller->Move(playerVelocity * delta);
  glm::vec3 position = transform().position();
  const float clamped = std::clamp(position.x, -xLimit, xLimit);
  // Written back only when the clamp changed x, so inside the limits the controller's own result
  // stands.
  if (clamped != position.x) {
    position.x = clamped;
    transform().SetPosition(position);
  }
}

glm::vec3 MoveForards::CutPoint() const { return blade->transform().position() + glm::vec3(0.0f, 0.0f, -2.0f); }
glm::vec3 MoveForards::CutNormal() const { return blade->transform().up(); }

void MoveForards::OnTriggerEnter(engine::Collider& other) {
  // The sound service may not have existed yet when Awake looked for it.
  if (!am) am = presentation::AudioManager::Instance;
  engine::GameObject& item = other.gameObject();
  if (!item.CompareTag("Rollable")) return;
  // The new tag also makes the test above turn away a second entry by the same item.
  item.SetTag("Sliceable");
  const glm::vec3 normal = CutNormal();
  const slicing::SliceResult sides = mouseSlice->SliceObjects(CutPoint(), normal);
  ++cuts;
  if (am) am->PlayLeftSound();
  // The pieces leave the row: never sliced again, loose bodies on the roller layer whose hulls
  // fit their own halves, knocked apart by `pieceImpulse` along the plane normal.
  for (std::size_t side = 0; side < sides.size(); ++side) {
    const float direction = side == 0 ? 1.0f : -1.0f;
    for (const engine::ObjectRef& piece : sides[side]) {
      if (!piece) continue;
      piece->SetTag("Untagged");
      piece->SetLayer(engine::kRollersLayer);
      auto* body = piece->GetComponent<engine::Rigidbody>();
      if (!body) continue;
      if (auto* old = piece->GetComponent<engine::Collider>()) world().Destroy(old);
      piece->AddComponent<engine::MeshCollider>()->convex = true;
      body->isKinematic = false;
      // With normal (0, 1, 0) and an impulse of 3, side 0 is knocked up by 3 and side 1 down by 3.
      // The body has to be non-kinematic by now to respond.
      if (pieceImpulse > 0.0f) body->AddForce(normal * (pieceImpulse * direction), engine::ForceMode::Impulse);
    }
  }
}

}  // namespace runner
