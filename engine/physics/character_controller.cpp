#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet/physics_world.h"
#include "engine/physics/physics_system.h"

namespace engine {
namespace {
constexpr int kSlideIterations = 4;
constexpr float kTinyMove = 1e-6f;
// Normals steeper than this (their up component) count as ground or ceiling.
constexpr float kFloorNormal = 0.05f;
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Ends the "inside Move" state however Move leaves.
struct MoveScope {
  bool& moving;
  detail::PhysicsWorld& physics;
  MoveScope(bool& flag, detail::PhysicsWorld& world) : moving(flag), physics(world) {
    moving = true;
    physics.BeginReports();
  }
  ~MoveScope() {
    moving = false;
    physics.EndReports();
  }
};
}  // namespace

CharacterController::CharacterController(const CharacterController& other)
    : Collider(other),
      height(other.height),
      radius(other.radius),
      center(other.center),
      stepOffset(other.stepOffset),
      skinWidth(other.skinWidth),
      minMoveDistance(other.minMoveDistance) {}

void CharacterController::Describe(ShapeDescription& description) const {
  description.kind = ShapeKind::Controller;
  description.radius = radius;
  description.height = height;
  description.center = center;
}

void CharacterController::Note(const Hit& hit, int& flags) {
  if (hit.normal.y > kFloorNormal) flags |= kCollidedBelow;
  else if (hit.normal.y < -kFloorNormal) flags |= kCollidedAbove;
  else flags |= kCollidedSides;
  for (const Hit& earlier : hits_)
    if (earlier.collider == hit.collider) return;  // one report per collider and move
  hits_.push_back(hit);
}

// Sweeps along `motion`, stopping short of what it meets and sliding along it.
glm::vec3 CharacterController::Slide(glm::vec3 position, const glm::vec3& motion, float travelledBefore, int& flags) {
  detail::PhysicsWorld& physics = world().GetSystem<PhysicsSystem>().internals();
  glm::vec3 remaining = motion;
  glm::vec3 planes[kSlideIterations];
  int planeCount = 0;
  float travelled = travelledBefore;
  for (int iteration = 0; iteration < kSlideIterations; ++iteration) {
    const float length = glm::length(remaining);
    if (length < kTinyMove) break;
    detail::ControllerSweepHit hit;
    if (!physics.SweepController(*this, position, remaining, hit)) {
      position += remaining;
      break;
    }
    const glm::vec3 direction = remaining / length;
    const float advance = std::max(0.0f, hit.fraction * length - skinWidth);
    position += direction * advance;
    travelled += advance;
    Note({hit.collider, hit.point, hit.normal, travelled}, flags);
    // What is left runs along the surface it met...
    remaining = direction * (length - advance);
    const float into = glm::dot(remaining, hit.normal);
    if (into < 0.0f) remaining -= hit.normal * into;
    // ...and along the crease when it also presses into an earlier surface.
    for (int i = 0; i < planeCount; ++i) {
      if (glm::dot(remaining, planes[i]) >= -kTinyMove) continue;
      const glm::vec3 crease = glm::cross(planes[i], hit.normal);
      const float creaseLength = glm::length(crease);
      remaining = creaseLength < kTinyMove ? glm::vec3(0.0f) : crease / creaseLength * glm::dot(remaining, crease / creaseLength);
    }
    planes[planeCount++] = hit.normal;
    if (glm::dot(remaining, motion) <= 0.0f) break;  // never turn back against the intended move
  }
  return position;
}

int CharacterController::Move(const glm::vec3& motion) {
  if (!Finite(motion))
    throw std::invalid_argument("CharacterController.Move on '" + gameObject().name() + "': the motion is not finite");
  if (moving_)
    throw std::logic_error("CharacterController.Move on '" + gameObject().name() +
                           "' was called from a controller-hit handler of its own move: move once, after the handlers");
  if (!inSimulation())
    throw std::logic_error("CharacterController.Move on '" + gameObject().name() +
                           "': the controller is disabled or its object inactive");
  detail::PhysicsWorld& physics = world().GetSystem<PhysicsSystem>().internals();
  physics.Sync();
  const float length = glm::length(motion);
  if (length <= minMoveDistance || length < kTinyMove) {
    velocity_ = glm::vec3(0.0f);
    return collisionFlags_;
  }
  hits_.clear();
  const glm::vec3 start = physics.ControllerCenter(*this);
  glm::vec3 position = physics.ResolveControllerOverlap(*this, start);
  int flags = kCollidedNone;

  const glm::vec3 horizontal(motion.x, 0.0f, motion.z);
  const bool stepUp = isGrounded() && stepOffset > 0.0f && motion.y <= 0.0f && glm::length(horizontal) > kTinyMove;
  if (stepUp) {
    // Up by the step height, across, then down again by as much plus the move's own descent.
    detail::ControllerSweepHit hit;
    float climbed = stepOffset;
    if (physics.SweepController(*this, position, kUp * stepOffset, hit)) {
      climbed = std::max(0.0f, hit.fraction * stepOffset - skinWidth);
      Note({hit.collider, hit.point, hit.normal, 0.0f}, flags);
    }
    position += kUp * climbed;
    const glm::vec3 acrossStart = position;
    position = Slide(position, horizontal, 0.0f, flags);
    const float across = glm::length(position - acrossStart);
    const float descent = climbed - motion.y;
    if (physics.SweepController(*this, position, -kUp * descent, hit)) {
      position -= kUp * std::max(0.0f, hit.fraction * descent - skinWidth);
      Note({hit.collider, hit.point, hit.normal, across}, flags);
    } else {
      position -= kUp * descent;
    }
  } else {
    position = Slide(position, motion, 0.0f, flags);
  }

  const glm::vec3 displacement = position - start;
  transform().SetPosition(transform().position() + displacement);
  physics.PlaceController(*this, position);
  collisionFlags_ = flags;
  const float seconds = world().time().deltaTime;
  velocity_ = seconds > 0.0f ? displacement / seconds : glm::vec3(0.0f);

  // Report after the move, so handlers see the controller where it ended.
  MoveScope scope(moving_, physics);
  const glm::vec3 direction = motion / length;
  for (std::size_t i = 0; i < hits_.size(); ++i) {
    const Hit hit = hits_[i];
    Collider* touched = hit.collider.get();
    if (!touched || !isActiveAndEnabled()) continue;
    const ControllerColliderHit report{this, touched, hit.point, hit.normal, direction, hit.moveLength};
    GameObject& object = gameObject();
    const std::size_t count = object.components().size();
    for (std::size_t c = 0; c < count && c < object.components().size(); ++c) {
      Component* component = object.components()[c].get();
      if (!component->isActiveAndEnabled()) continue;
      world().Dispatch(*component, "OnControllerColliderHit", [&] { component->OnControllerColliderHit(report); });
    }
  }
  return flags;
}

}  // namespace engine
