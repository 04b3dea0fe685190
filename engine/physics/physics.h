#pragma once
// The physics interface for game code: colliders, rigid bodies, the character controller, layers
// and queries. Built on Bullet, which stays inside engine/physics.
//
// The Physics functions work on the current World (World::Current()).

#include <initializer_list>
#include <limits>

#include <glm/glm.hpp>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/mesh_source.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine {

class TypeRegistry;

class Physics {
 public:
  static constexpr int kAllLayers = ~0;
  // Every layer but "Ignore Raycast" (2): what queries use unless told otherwise.
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
  // Rays without a limit stop after this many world units.
  static constexpr float kLongestCast = 100000.0f;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  static glm::vec3 gravity();
  static void SetGravity(const glm::vec3& gravity);
  static void SyncTransforms();
};

// Starts making what the first physics world needs most time for (Bullet's collision pools, and
// the shared work crew's threads for cut pieces' hulls) on threads of their own, for a program
// that will make one soon: the world, when made, takes them. A world made without this call
// makes its own, the same.
void PreparePhysics();

// Registers Collider, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, Rigidbody and
// CharacterController with their fields, so scene files can name them and Instantiate copies them.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace engine
