#pragma once
// A capsule mover for characters, moved by the displacement it is given rather than by forces.
//
// The capsule stands upright (world y) whatever the object's rotation; `center` is local to the
// object, `height` (caps included) and `radius` scale with the object. Move(motion) displaces it in
// this call: it sweeps the capsule through the world, stops `skinWidth` short of solid colliders
// and slides along them (up to four times per move), steps up onto ledges up to `stepOffset` high
// while grounded (when the step ends on ground no steeper than `slopeLimit`), and moves the
// object's transform to the result. Triggers never block it.
//
// During Move, for every solid collider it touched (the ground included, every move that presses
// on it) OnControllerColliderHit runs on the components of the controller's object, once per
// collider per move, after the controller has reached its new position. `isGrounded` is whether
// the last Move touched something below. Colliders of the controller's own object and its
// descendants are never touched, and layers follow the collision matrix.
//
// For everything else the controller is a kinematic collider: dynamic bodies bounce off it and
// trigger volumes it enters report OnTriggerEnter / OnTriggerExit (on both objects) in the next
// physics step. Setting the transform's position teleports it.

#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/contact.h"

namespace engine {

class CharacterController : public Collider {
 public:
  CharacterController() = default;
  CharacterController(const CharacterController& other);

  float height = 2.0f;
  float radius = 0.5f;
  glm::vec3 center{0.0f};
  float stepOffset = 0.3f;        // world units
  float slopeLimit = 45.0f;       // degrees: steeper ground does not end a step up
  float skinWidth = 0.02f;        // gap kept between the capsule and what it touches
  float minMoveDistance = 0.0f;   // shorter moves are ignored

  // Moves by `motion` (world units) now; returns where it touched (CollisionFlags bits).
  int Move(const glm::vec3& motion);

  bool isGrounded() const { return (collisionFlags_ & kCollidedBelow) != 0; }
  int collisionFlags() const { return collisionFlags_; }
  // Displacement of the last Move divided by the frame time.
  glm::vec3 velocity() const { return velocity_; }

  void Describe(ShapeDescription& description) const override;

 private:
  struct Hit {
    Handle<Collider> collider;
    glm::vec3 point;
    glm::vec3 normal;
    float moveLength;
  };
  glm::vec3 Slide(glm::vec3 position, const glm::vec3& motion, bool keepLevel, int& flags);
  float Reach(const glm::vec3& position, const glm::vec3& motion, float travelled, int& flags,
              glm::vec3* normal = nullptr);
  void Note(const Hit& hit, int& flags);

  int collisionFlags_ = kCollidedNone;
  glm::vec3 velocity_{0.0f};
  bool moving_ = false;
  std::vector<Hit> hits_;  // of the current Move; kept to reuse its storage
};

}  // namespace engine
