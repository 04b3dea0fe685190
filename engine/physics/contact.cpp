/*
 * Leads from a contact report or query result back to the object, transform and body behind its
 * collider. Everything is looked up through the collider pointer at the time of the call, so that
 * collider must still exist.
 */
#include "engine/physics/contact.h"

#include "engine/core/game_object.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"

namespace engine {

GameObject& Collision::gameObject() const { return collider->gameObject(); }
Transform& Collision::transform() const { return collider->transform(); }

GameObject& ControllerColliderHit::gameObject() const { return collider->gameObject(); }
Transform& ControllerColliderHit::transform() const { return collider->transform(); }
Rigidbody* ControllerColliderHit::rigidbody() const { return collider->attachedRigidbody(); }

// A hit without a collider yields null here, whereas transform() needs one.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform& RaycastHit::transform() const { return collider->transform(); }

}  // namespace engine
