#pragma once
// The physics of one World: a WorldSystem created on first use (world.GetSystem<PhysicsSystem>()).
//
// Each fixed step (OnFixedStep, 50 a second by default) it brings the simulation up to date with
// the scene (new, changed and moved colliders and bodies), advances it by the step, writes the
// placement of dynamic bodies back to their transforms, then reports the step's contacts. Queries
// and CharacterController::Move bring it up to date first too, so they see the scene as it is.
//
// Determinism: objects are simulated and contacts reported in the order their colliders were
// enabled (ties never depend on addresses), so the same scene and inputs give the same positions.
//
// Contact callbacks run inside the step: they may add, change, disable or destroy colliders and
// bodies (changes apply before the next step or query); DestroyImmediate is refused there.

#include <cstddef>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/world.h"
#include "engine/physics/contact.h"

namespace engine {

namespace detail {
class PhysicsWorld;
}

class PhysicsSystem : public WorldSystem {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;

  void OnFixedStep(float fixedDeltaTime) override;
  void OnEndOfFrame() override;

  // World units per second squared; (0, -9.81, 0) by default.
  glm::vec3 gravity() const;
  void SetGravity(const glm::vec3& gravity);

  // The collision matrix: whether colliders on layers `a` and `b` ignore each other (contacts,
  // blocking and the character controller). Throws std::out_of_range outside 0..31.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;

  // The first collider along the ray from `origin` (a ray starting inside a collider does not
  // hit that one). Throws std::invalid_argument for a zero or non-finite direction, a non-finite
  // origin or a negative or NaN distance.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
               int layerMask, QueryTriggerInteraction triggers);
  // The first collider a sphere of `radius` meets when moved from `origin` along `direction`
  // (colliders the sphere already overlaps at the start are not reported).
  bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                  float maxDistance, int layerMask, QueryTriggerInteraction triggers);

  // Brings the simulation up to date with the scene now (done before steps and queries anyway).
  void SyncTransforms();

  // Colliders and bodies in the simulation (for tests and statistics).
  std::size_t colliderCount() const;
  std::size_t bodyCount() const;

  detail::PhysicsWorld& internals() { return *world_; }

 private:
  std::unique_ptr<detail::PhysicsWorld> world_;
};

}  // namespace engine
