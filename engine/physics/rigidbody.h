#pragma once
// A body that moves its object's colliders together (those on its object and on descendants
// without a Rigidbody of their own).
//
// Kinematic (isKinematic): the body follows its transform; nothing pushes it, forces are ignored,
// it pushes dynamic bodies and its triggers report contacts. Dynamic: the simulation drives the
// transform (world position and rotation are written after every physics step); setting the
// transform directly teleports the body and keeps its velocity.
//
// Units: mass in kilograms, velocities in world units per second, forces in world space.
// Settings are public fields; changes (a kinematic switch, a new mass) take effect at the next
// physics step. Forces and impulses added before a step act in that step (on a body that is
// dynamic then; on a kinematic one they are dropped). The centre of mass is the centre of the
// body's solid colliders.

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/physics/contact.h"

namespace engine {

namespace detail {
class PhysicsWorld;
struct BodyRecord;
}  // namespace detail

class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  // Copies the settings only; the copy gets its own simulated body (at rest) when enabled.
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  float mass = 1.0f;
  float drag = 0.0f;          // fraction of linear velocity lost per second
  float angularDrag = 0.05f;  // fraction of angular velocity lost per second
  bool useGravity = true;
  bool isKinematic = false;

  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& velocity);
  glm::vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const glm::vec3& velocity);
  // A resting dynamic body is put to sleep by the simulation until something touches it.
  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class detail::PhysicsWorld;
  detail::BodyRecord* record_ = nullptr;  // set while the body is in the simulation
  // Changes asked for since the last step, applied before the next one.
  struct Pending {
    glm::vec3 force{0.0f};           // newtons, over the step
    glm::vec3 acceleration{0.0f};    // per second squared, over the step
    glm::vec3 impulse{0.0f};         // newton-seconds, at once
    glm::vec3 velocityChange{0.0f};  // at once
    glm::vec3 torque{0.0f};
    glm::vec3 angularAcceleration{0.0f};
    glm::vec3 torqueImpulse{0.0f};
    glm::vec3 angularVelocityChange{0.0f};
    bool setVelocity = false;
    glm::vec3 velocity{0.0f};
    bool setAngularVelocity = false;
    glm::vec3 angularVelocity{0.0f};
    bool wake = false;
    bool any = false;
  };
  Pending pending_;
};

}  // namespace engine
