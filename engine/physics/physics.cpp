/*
 * Forwards the static physics calls to the physics system of whichever world is current at the
 * time of the call. No system is remembered between calls, so once another world becomes current
 * the next call goes to that one. Arguments are checked further on, in PhysicsSystem.
 */
#include "engine/physics/physics.h"

namespace engine {
namespace {
// GetSystem creates the system on first use, so even reading the gravity can bring one into being.
PhysicsSystem& Current() { return World::Current().GetSystem<PhysicsSystem>(); }
}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  return Current().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  // The system's cast needs a place to write its result; callers of this overload only learn
  // whether something was hit.
  RaycastHit ignored;
  return Current().Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  return Current().SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { Current().IgnoreLayerCollision(a, b, ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return Current().GetIgnoreLayerCollision(a, b); }
glm::vec3 Physics::gravity() { return Current().gravity(); }
// Applies to the current world's system, so set it after that world has become current.
void Physics::SetGravity(const glm::vec3& gravity) { Current().SetGravity(gravity); }
void Physics::SyncTransforms() { Current().SyncTransforms(); }

}  // namespace engine
