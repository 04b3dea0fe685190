/*
 * Stands at the entrance to one world's simulation: it checks arguments, then passes the call to
 * the PhysicsWorld it owns. Bad layers, origins, directions, distances, radii and gravity throw
 * before the simulation sees them. Casts also get their length capped and their trigger option
 * turned into a bool, while the fixed step and the end of the frame are passed straight on.
 */
#include "engine/physics/physics_system.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/physics/bullet/physics_world.h"
#include "engine/physics/physics.h"

namespace engine {
namespace {
// `operation` is the public name of the call, so the message tells the caller which one was
// misused.
void CheckLayer(int layer, const char* operation) {
  if (layer < 0 || layer > 31)
    throw std::out_of_range(std::string(operation) + ": layer " + std::to_string(layer) + " is outside 0..31");
}
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void CheckCast(const char* operation, const glm::vec3& origin, const glm::vec3& direction, float maxDistance) {
  if (!Finite(origin)) throw std::invalid_argument(std::string(operation) + ": the origin is not finite");
  // The squared length is tested, so the direction need not be normalised, but one as short as
  // 1e-30 squares to 0 in a float and is refused as zero.
  if (!Finite(direction) || glm::dot(direction, direction) <= 0.0f)
    throw std::invalid_argument(std::string(operation) + ": the direction is zero or not finite");
  // NaN needs its own test because `NaN < 0` is false. Infinity passes, being the default
  // distance, and is capped by the casts.
  if (std::isnan(maxDistance) || maxDistance < 0.0f)
    throw std::invalid_argument(std::string(operation) + ": the distance " + std::to_string(maxDistance) +
                                " is negative or not a number");
}

}  // namespace

PhysicsSystem::PhysicsSystem(World& world) : world_(std::make_unique<detail::PhysicsWorld>(world)) {}
// Defined here because the header only forward declares PhysicsWorld, and unique_ptr needs the
// complete type to delete it.
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::OnFixedStep(float fixedDeltaTime) { world_->Step(fixedDeltaTime); }
void PhysicsSystem::OnEndOfFrame() { world_->EndOfFrame(); }

glm::vec3 PhysicsSystem::gravity() const { return world_->gravity(); }

void PhysicsSystem::SetGravity(const glm::vec3& gravity) {
  if (!Finite(gravity)) throw std::invalid_argument("Physics.SetGravity: the gravity is not finite");
  world_->SetGravity(gravity);
}

void PhysicsSystem::IgnoreLayerCollision(int a, int b, bool ignore) {
  CheckLayer(a, "Physics.IgnoreLayerCollision");
  CheckLayer(b, "Physics.IgnoreLayerCollision");
  world_->IgnoreLayerCollision(a, b, ignore);
}

bool PhysicsSystem::GetIgnoreLayerCollision(int a, int b) const {
  CheckLayer(a, "Physics.GetIgnoreLayerCollision");
  CheckLayer(b, "Physics.GetIgnoreLayerCollision");
  // The world stores which layers collide, the opposite of what is asked here, hence the negation.
  return !world_->LayersCollide(a, b);
}

bool PhysicsSystem::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                            int layerMask, QueryTriggerInteraction triggers) {
  CheckCast("Physics.Raycast", origin, direction, maxDistance);
  // An infinite distance becomes 100000 units, which gives the ray a finite end; a limit of 50
  // stays 50.
  return world_->Raycast(origin, direction, std::min(maxDistance, Physics::kLongestCast), layerMask,
                         triggers == QueryTriggerInteraction::Collide, hit);
}

bool PhysicsSystem::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                               float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  CheckCast("Physics.SphereCast", origin, direction, maxDistance);
  // isfinite also catches NaN, which `radius <= 0` alone would let through.
  if (!std::isfinite(radius) || radius <= 0.0f)
    throw std::invalid_argument("Physics.SphereCast: the radius " + std::to_string(radius) + " is not a positive number");
  return world_->SphereCast(origin, radius, direction, std::min(maxDistance, Physics::kLongestCast), layerMask,
                            triggers == QueryTriggerInteraction::Collide, hit);
}

void PhysicsSystem::SyncTransforms() { world_->Sync(); }
std::size_t PhysicsSystem::colliderCount() const { return world_->colliderCount(); }
std::size_t PhysicsSystem::bodyCount() const { return world_->bodyCount(); }

}  // namespace engine
