#pragma once
// What the physics reports to game code: contacts (Collision, ControllerColliderHit), query
// results (RaycastHit) and the small enums of the physics interface. All positions, normals and
// velocities are in world space and world units (per second for velocities).

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;
class CharacterController;
class GameObject;
class Transform;

// How Rigidbody::AddForce changes the velocity. Force and Acceleration act over the next
// physics step (they are summed until then); Impulse and VelocityChange act at once, before the
// next step integrates. Force and Impulse are divided by the mass; the other two are not.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { Collide, Ignore };

// Where the character controller touched something during its last Move (bits).
enum CollisionFlags : std::uint8_t {
  kCollidedNone = 0,
  kCollidedSides = 1,
  kCollidedAbove = 2,
  kCollidedBelow = 4,
};

struct ContactPoint {
  glm::vec3 point{0.0f};
  // Out of the other collider's surface, towards the collider receiving the report.
  glm::vec3 normal{0.0f};
  float separation = 0.0f;  // negative while the shapes overlap
};

// Passed to OnCollisionEnter: the first step in which two solid colliders touch, when at least
// one of them belongs to a dynamic (non-kinematic) Rigidbody. `collider` is the other one.
struct Collision {
  static constexpr int kMaxContacts = 4;

  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the other collider's body, if it has one
  // Velocity of the other body relative to the receiving one.
  glm::vec3 relativeVelocity{0.0f};
  int contactCount = 0;
  std::array<ContactPoint, kMaxContacts> contacts{};

  GameObject& gameObject() const;
  Transform& transform() const;
  const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<std::size_t>(index)); }
};

// Passed to OnControllerColliderHit during CharacterController::Move, once per solid collider
// the move touched.
struct ControllerColliderHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  // Of the touched surface, pointing back at the controller (a wall straight ahead of a
  // controller moving along +z has a normal of (0, 0, -1)).
  glm::vec3 normal{0.0f};
  glm::vec3 moveDirection{0.0f};  // the Move's displacement, normalised
  float moveLength = 0.0f;        // how far the controller had gone in this Move when it touched

  GameObject& gameObject() const;
  Transform& transform() const;
  Rigidbody* rigidbody() const;
};

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // of the hit surface, against the cast direction
  float distance = 0.0f;   // along the cast, from its origin

  Rigidbody* rigidbody() const;
  Transform& transform() const;
};

}  // namespace engine
