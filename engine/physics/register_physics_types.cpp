/*
 * Gives the type registry the names of the physics components and of their settings, each bound to
 * a member pointer. Collider is registered first, and the four shape types then take over its
 * isTrigger through Inherit instead of listing it again. The strings are what scene files refer
 * to, so changing one breaks scenes that use it, while a renamed C++ member only needs its pointer
 * updated here.
 */
#include "engine/core/type_registry.h"
#include "engine/physics/physics.h"

namespace engine {

void RegisterPhysicsTypes(TypeRegistry& registry) {
  registry.Register<Collider>("Collider").Field("isTrigger", &Collider::isTrigger);
  registry.Register<BoxCollider>("BoxCollider")
      .Inherit<Collider>()
      .Field("size", &BoxCollider::size)
      .Field("center", &BoxCollider::center);
  registry.Register<SphereCollider>("SphereCollider")
      .Inherit<Collider>()
      .Field("radius", &SphereCollider::radius)
      .Field("center", &SphereCollider::center);
  registry.Register<CapsuleCollider>("CapsuleCollider")
      .Inherit<Collider>()
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction)
      .Field("center", &CapsuleCollider::center);
  registry.Register<MeshCollider>("MeshCollider")
      .Inherit<Collider>()
      .Field("convex", &MeshCollider::convex)
      .Field("sharedMesh", &MeshCollider::sharedMesh);
  // Registered without Inherit, so the fields listed here are all it gets.
  registry.Register<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic);
  // Also without Inherit, although the class derives from Collider, so isTrigger is not among its
  // registered fields. The members that Move works with, such as the collision flags, velocity and
  // hits, are left out, since they are results and not settings.
  registry.Register<CharacterController>("CharacterController")
      .Field("height", &CharacterController::height)
      .Field("radius", &CharacterController::radius)
      .Field("center", &CharacterController::center)
      .Field("stepOffset", &CharacterController::stepOffset)
      .Field("slopeLimit", &CharacterController::slopeLimit)
      .Field("skinWidth", &CharacterController::skinWidth)
      .Field("minMoveDistance", &CharacterController::minMoveDistance);
}

}  // namespace engine
