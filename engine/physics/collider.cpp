/*
 * Ties a collider's enabled state to its presence in the world's simulation: enabling adds it,
 * disabling or destruction takes it out. While `record_` is set the queries answer from the
 * simulation; otherwise they fall back to the object hierarchy or an empty box.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet/physics_world.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Collider::~Collider() {
  // Normally OnDisable has taken the collider out already; this covers a freed enabled one.
  if (!record_) return;
  // FindSystem can return null, whereas GetSystem would create a physics system just to remove
  // something from it.
  if (PhysicsSystem* system = gameObject().world().FindSystem<PhysicsSystem>())
    system->internals().RemoveCollider(*this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
  // A record without a body means a static collider, hence null.
  if (record_) return record_->body ? record_->body->rigidbody : nullptr;
  return gameObject().GetComponentInParent<Rigidbody>();
}

Bounds Collider::bounds() const {
  if (!record_) return Bounds{};
  return gameObject().world().GetSystem<PhysicsSystem>().internals().ColliderBounds(*this);
}

void Collider::OnEnable() { world().GetSystem<PhysicsSystem>().internals().AddCollider(*this); }

void Collider::OnDisable() {
  if (PhysicsSystem* system = world().FindSystem<PhysicsSystem>()) system->internals().RemoveCollider(*this);
}

}  // namespace engine
