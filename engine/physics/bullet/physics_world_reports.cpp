// Delivering contact reports to components.

#include "engine/physics/bullet/bullet_math.h"
#include "engine/physics/bullet/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine::detail {
namespace {
// Calls `call` on every enabled component the object had when the report started.
template <typename Call>
void ReportToObject(World& world, GameObject& object, const char* callbackName, Call& call) {
  // The count is taken once, so components a handler adds are not called in this report. The loop
  // also rereads the size, because a handler may remove some: with three at the start and the last
  // removed, it stops at two.
  const std::size_t count = object.components().size();
  for (std::size_t i = 0; i < count && i < object.components().size(); ++i) {
    Component* component = object.components()[i].get();
    if (!component->isActiveAndEnabled()) continue;
    world.Dispatch(*component, callbackName, [&] { call(*component); });
  }
}

bool Reportable(const Collider& collider) {
  return collider.isActiveAndEnabled() && !BeingDestroyed(collider.gameObject());
}

// The event's normals go to the low side as they are and to the high side negated, which is what
// `flip` selects. `contactCount` must fit the `contacts` array, as the loop does not clamp it.
Collision CollisionFor(const Collider& other, const PendingEvent& event, bool flip, const glm::vec3& relativeVelocity) {
  Collision collision;
  collision.collider = const_cast<Collider*>(&other);
  collision.rigidbody = other.attachedRigidbody();
  collision.relativeVelocity = relativeVelocity;
  collision.contactCount = event.contactCount;
  for (int i = 0; i < event.contactCount; ++i) {
    collision.contacts[static_cast<std::size_t>(i)] = event.contacts[i];
    if (flip) collision.contacts[static_cast<std::size_t>(i)].normal = -event.contacts[i].normal;
  }
  return collision;
}
}  // namespace

// A collider without a record or body, or with a body that is not dynamic, counts as standing
// still, so a kinematic body adds nothing to the relative velocity.
glm::vec3 PhysicsWorld::VelocityBeforeStep(const Collider& collider) const {
  const ColliderRecord* record = collider.record_;
  if (!record || !record->body || !record->body->dynamic) return glm::vec3(0.0f);
  return ToGlm(record->body->velocityBeforeStep);
}

template <typename Call>
void PhysicsWorld::ReportToSide(Collider& receiver, const char* callbackName, Call&& call) {
  // Tested per side and again for every call, since a handler on the first side may have disabled
  // or destroyed the second.
  if (!Reportable(receiver)) return;
  GameObject& object = receiver.gameObject();
  ReportToObject(world_, object, callbackName, call);
  // The body's object hears about its colliders' contacts too.
  if (Rigidbody* body = receiver.attachedRigidbody(); body && &body->gameObject() != &object && body->isActiveAndEnabled())
    ReportToObject(world_, body->gameObject(), callbackName, call);
}

void PhysicsWorld::Report(const PendingEvent& event) {
  Collider* low = event.low.get();
  Collider* high = event.high.get();
  if (!low || !high) return;
  if (event.kind == ContactEvent::TriggerExit) {  // the side still there hears of the one that went
    ReportToSide(*low, "OnTriggerExit", [high](Component& c) { c.OnTriggerExit(*high); });
    ReportToSide(*high, "OnTriggerExit", [low](Component& c) { c.OnTriggerExit(*low); });
    return;
  }
  // Enter and stay need both colliders reportable, while the exits above test only the receiver.
  if (!Reportable(*low) || !Reportable(*high)) return;
  switch (event.kind) {
    case ContactEvent::TriggerEnter:
      ReportToSide(*low, "OnTriggerEnter", [high](Component& c) { c.OnTriggerEnter(*high); });
      ReportToSide(*high, "OnTriggerEnter", [low](Component& c) { c.OnTriggerEnter(*low); });
      break;
    case ContactEvent::TriggerStay:
      ReportToSide(*low, "OnTriggerStay", [high](Component& c) { c.OnTriggerStay(*high); });
      ReportToSide(*high, "OnTriggerStay", [low](Component& c) { c.OnTriggerStay(*low); });
      break;
    case ContactEvent::CollisionEnter: {
      // Velocities as the bodies came together, before the step resolved the contact.
      const glm::vec3 lowVelocity = VelocityBeforeStep(*low);
      const glm::vec3 highVelocity = VelocityBeforeStep(*high);
      // Each side gets the other's velocity minus its own: low moving at (2, 0, 0) into a still
      // high is told (-2, 0, 0), and high (2, 0, 0). Both are built before any handler runs, so a
      // handler cannot alter what the other side hears.
      const Collision forLow = CollisionFor(*high, event, false, highVelocity - lowVelocity);
      const Collision forHigh = CollisionFor(*low, event, true, lowVelocity - highVelocity);
      ReportToSide(*low, "OnCollisionEnter", [&forLow](Component& c) { c.OnCollisionEnter(forLow); });
      ReportToSide(*high, "OnCollisionEnter", [&forHigh](Component& c) { c.OnCollisionEnter(forHigh); });
      break;
    }
    // Already handled by the early return.
    case ContactEvent::TriggerExit: break;
  }
}

// Pairs with BeginReports. Reports nest, and only the outermost end delivers the queued exits.
void PhysicsWorld::EndReports() {
  if (--reporting_ == 0) FlushExits();
}

void PhysicsWorld::FlushExits() {
  if (pendingExits_.empty() || reporting_ > 0) return;
  if (world_.tearingDown()) {
    pendingExits_.clear();
    return;
  }
  // It also keeps a nested EndReports from reaching zero and flushing the same queue again.
  ++reporting_;  // exits caused by these reports join the queue
  for (std::size_t i = 0; i < pendingExits_.size(); ++i) {
    // Copied, not referenced, because a handler may grow the queue and move its storage.
    const auto [stays, goes] = pendingExits_[i];
    Collider* survivor = stays.get();
    Collider* gone = goes.get();
    if (survivor && gone) ReportToSide(*survivor, "OnTriggerExit", [gone](Component& c) { c.OnTriggerExit(*gone); });
  }
  pendingExits_.clear();
  --reporting_;
}

}  // namespace engine::detail
