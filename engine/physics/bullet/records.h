#pragma once
// What the physics keeps per collider and per rigid body (engine-internal).
//
// A collider is simulated either as an object of its own ("standalone": static colliders,
// triggers, colliders of kinematic bodies, character controllers) or as a part of its dynamic
// body's Bullet rigid body ("in body"). Records are created when a component is enabled and freed
// when it is disabled; the vectors holding them keep enabling order.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "engine/physics/bullet/shape_factory.h"
#include "engine/physics/collider.h"

namespace engine {
class GameObject;
class Mesh;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::detail {

struct BodyRecord;

// What a Bullet collision object's user pointer leads to; the fields the pair filter reads.
struct Owner {
  enum class Kind { Collider, Body };
  explicit Owner(Kind ownerKind) : kind(ownerKind) {}
  Kind kind;
  std::uint64_t serial = 0;  // enabling order
  int layer = 0;
  bool moving = false;             // a body, a body's collider or a controller
  const void* bodyKey = nullptr;   // colliders of one body never meet each other
  GameObject* gameObject = nullptr;
  const Transform* controllerRoot = nullptr;  // a controller never meets its own hierarchy
};

enum class ColliderMode { None, Standalone, InBody };

struct ColliderRecord : Owner {
  ColliderRecord() : Owner(Kind::Collider) {}
  Collider* collider = nullptr;
  BodyRecord* body = nullptr;  // attached Rigidbody, if any
  bool isController = false;
  bool attachmentDirty = true;
  const Transform* parent = nullptr;  // parent when the attachment was last found

  ShapeDescription description;
  glm::vec3 scale{1.0f};
  bool convexOnly = false;
  bool built = false;  // `shape` was built from `description`
  BuiltShape shape;
  std::shared_ptr<const Mesh> shapeMesh;  // the mesh `shape` was built from, kept alive
  std::string reportedError;  // the last problem logged, so each is logged once

  ColliderMode mode = ColliderMode::None;
  bool trigger = false;
  std::unique_ptr<btCollisionObject> standalone;
  std::uint64_t transformStamp = 0;
  bool movedSinceStep = false;
};

struct BodyRecord : Owner {
  BodyRecord() : Owner(Kind::Body) {}
  Rigidbody* rigidbody = nullptr;
  std::vector<ColliderRecord*> attached;  // in enabling order
  bool dynamic = false;
  bool dirty = true;  // the Bullet body must be (re)built

  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> emptyShape;
  std::vector<ColliderRecord*> solids;  // the colliders in the body, in child order
  glm::vec3 centerOfMass{0.0f};         // in the body object's frame (world units)
  btTransform lastWritten;              // body placement last written to the transform
  std::uint64_t writtenStamp = 0;       // transform stamp after that write

  float mass = 1.0f, drag = 0.0f, angularDrag = 0.0f;
  bool useGravity = true;
  glm::vec3 gravity{0.0f};
  bool reportedMass = false;
  btVector3 velocityBeforeStep{0, 0, 0};  // for the relative velocity of collisions
  // Velocities kept while the Bullet body is rebuilt.
  btVector3 linearVelocity{0, 0, 0};
  btVector3 angularVelocity{0, 0, 0};
};

}  // namespace engine::detail
