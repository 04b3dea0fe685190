/*
 * Turns calls on a body into work for the physics world, at once or through pending_. Enabling
 * registers the body with the physics system; disabling or destroying it takes it out. Forces and
 * torques are summed in pending_ by mode, whereas velocity changes and wake-ups try the simulated
 * body first and are queued only if there is none or the call returns false. Reads ask the
 * simulation and give zero or false without a record.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet/physics_world.h"
#include "engine/physics/physics_system.h"

namespace engine {
namespace {
// Callers run this before changing anything, so a throw leaves the body and pending_ as they were.
// A NaN let into a sum would survive later additions.
void CheckFinite(const glm::vec3& value, const Rigidbody& body, const char* operation) {
  if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z)) return;
  throw std::invalid_argument(std::string("Rigidbody.") + operation + " on '" + body.gameObject().name() +
                              "': the vector is not finite");
}
}  // namespace

// pending_ starts empty, so forces queued on the original don't act on the copy. With record_
// null, destroying a copy that was never enabled removes nothing.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic) {}

Rigidbody::~Rigidbody() {
  if (!record_) return;
  if (PhysicsSystem* system = gameObject().world().FindSystem<PhysicsSystem>()) system->internals().RemoveBody(*this);
}

void Rigidbody::OnEnable() { world().GetSystem<PhysicsSystem>().internals().AddBody(*this); }

void Rigidbody::OnDisable() {
  if (PhysicsSystem* system = world().FindSystem<PhysicsSystem>()) system->internals().RemoveBody(*this);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  CheckFinite(force, *this, "AddForce");
  switch (mode) {
    // Calls add up: two forces of (0, 5, 0) leave (0, 10, 0) here.
    case ForceMode::Force: pending_.force += force; break;
    case ForceMode::Acceleration: pending_.acceleration += force; break;
    case ForceMode::Impulse: pending_.impulse += force; break;
    case ForceMode::VelocityChange: pending_.velocityChange += force; break;
  }
  pending_.any = true;
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  CheckFinite(torque, *this, "AddTorque");
  switch (mode) {
    case ForceMode::Force: pending_.torque += torque; break;
    case ForceMode::Acceleration: pending_.angularAcceleration += torque; break;
    case ForceMode::Impulse: pending_.torqueImpulse += torque; break;
    case ForceMode::VelocityChange: pending_.angularVelocityChange += torque; break;
  }
  pending_.any = true;
}

glm::vec3 Rigidbody::velocity() const {
  if (!record_) return glm::vec3(0.0f);
  return world().GetSystem<PhysicsSystem>().internals().LinearVelocity(*this);
}

void Rigidbody::SetVelocity(const glm::vec3& value) {
  CheckFinite(value, *this, "SetVelocity");
  if (record_ && world().GetSystem<PhysicsSystem>().internals().SetVelocityNow(*this, &value, nullptr)) return;
  pending_.setVelocity = true;
  // Assigned, not summed: the last of several queued values wins.
  pending_.velocity = value;
  pending_.any = true;
}

glm::vec3 Rigidbody::angularVelocity() const {
  if (!record_) return glm::vec3(0.0f);
  return world().GetSystem<PhysicsSystem>().internals().AngularVelocity(*this);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& value) {
  CheckFinite(value, *this, "SetAngularVelocity");
  if (record_ && world().GetSystem<PhysicsSystem>().internals().SetVelocityNow(*this, nullptr, &value)) return;
  pending_.setAngularVelocity = true;
  pending_.angularVelocity = value;
  pending_.any = true;
}

bool Rigidbody::IsSleeping() const {
  return record_ && world().GetSystem<PhysicsSystem>().internals().IsSleeping(*this);
}

void Rigidbody::WakeUp() {
  if (record_ && world().GetSystem<PhysicsSystem>().internals().WakeNow(*this)) return;
  pending_.wake = true;
  pending_.any = true;
}

}  // namespace engine
