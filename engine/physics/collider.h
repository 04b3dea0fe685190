#pragma once
// Base of every collider: a shape on a game object that the physics simulates and queries see.
//
// A collider belongs to the Rigidbody on its own object or on the nearest ancestor
// (attachedRigidbody); without one it is static. It follows its object's world placement,
// including scale (scale is baked into the shape; under rotated, unevenly scaled parents the
// lossy scale is used). Settings are public fields and may be changed at any time: the physics
// picks changes up before its next step or query.
//
// Contacts: a pair of colliders is considered only when at least one of them belongs to a
// Rigidbody (kinematic or not) or is a CharacterController, and when their layers collide
// (Physics::IgnoreLayerCollision). Trigger pairs report OnTriggerEnter / OnTriggerStay /
// OnTriggerExit each physics step; solid pairs report OnCollisionEnter when one side is a dynamic
// body. Reports go to every enabled component on both colliders' objects (and on the
// attached body's object when that is another one), during the physics step.
//
// Removal: disabling the collider, deactivating or destroying its object takes it out of the
// simulation (Destroy takes effect at the end of the frame). A trigger that loses a partner this
// way reports OnTriggerExit to the partner that is still there; the removed side gets nothing.

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/bounds.h"
#include "engine/core/component.h"

namespace engine {

class Mesh;
class Rigidbody;

namespace detail {
class PhysicsWorld;
struct ColliderRecord;
}  // namespace detail

enum class ShapeKind { Box, Sphere, Capsule, ConvexMesh, TriangleMesh, Controller };

// A collider's shape settings in its object's local (unscaled) space; compared between steps to
// notice changes.
struct ShapeDescription {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 size{0.0f};
  glm::vec3 center{0.0f};
  float radius = 0.0f;
  float height = 0.0f;
  int direction = 1;  // capsule axis: 0 x, 1 y, 2 z
  const Mesh* mesh = nullptr;  // kept alive by the collider's ShapeMesh while a shape is built from it
  std::uint64_t meshVersion = 0;

  bool operator==(const ShapeDescription& other) const {
    return kind == other.kind && size == other.size && center == other.center && radius == other.radius &&
           height == other.height && direction == other.direction && mesh == other.mesh &&
           meshVersion == other.meshVersion;
  }
};

class Collider : public Component {
 public:
  Collider() = default;
  // Copies the settings only; the copy gets its own simulation object when it is enabled.
  Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger) {}
  ~Collider() override;

  // A trigger reports overlaps and never blocks anything.
  bool isTrigger = false;

  // The Rigidbody this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the collider as the physics sees it; empty when not enabled.
  Bounds bounds() const;

  // The shape to build, in the object's local space (called before every step: keep it cheap).
  virtual void Describe(ShapeDescription& description) const = 0;
  // The mesh a described mesh shape is built from (only mesh colliders have one).
  virtual std::shared_ptr<const Mesh> ShapeMesh() const { return nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  bool inSimulation() const { return record_ != nullptr; }

 private:
  friend class detail::PhysicsWorld;
  detail::ColliderRecord* record_ = nullptr;  // set while the collider is in the simulation
};

}  // namespace engine
