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
      slopeLimit(other.slopeLimit),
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

// Sweeps along `motion`, stopping `skinWidth` short of what it meets and sliding along it. The
// sweep reaches `skinWidth` beyond the motion, so a surface the capsule ends up that close to counts
// as touched (a grounded controller touches the ground every move). With `keepLevel` (the pass
// across after stepping up) edges below the capsule block it instead of lifting it over them.
glm::vec3 CharacterController::Slide(glm::vec3 position, const glm::vec3& motion, bool keepLevel, int& flags) {
  detail::PhysicsWorld& physics = world().GetSystem<PhysicsSystem>().internals();
  glm::vec3 remaining = motion;
  glm::vec3 planes[kSlideIterations];
  int planeCount = 0;
  float travelled = 0.0f;
  for (int iteration = 0; iteration < kSlideIterations; ++iteration) {
    const float length = glm::length(remaining);
    if (length < kTinyMove) break;
    const glm::vec3 direction = remaining / length;
    float advance = length;
    detail::ControllerSweepHit hit;
    const bool touched = physics.SweepController(*this, position, direction * (length + skinWidth), hit);
    if (touched) advance = std::clamp(hit.fraction * (length + skinWidth) - skinWidth, 0.0f, length);
    position += direction * advance;
    travelled += advance;
    if (!touched) break;
    Note({hit.collider, hit.point, hit.normal, travelled}, flags);
    glm::vec3 plane = hit.normal;
    if (keepLevel) {
      const glm::vec3 level(plane.x, 0.0f, plane.z);
      if (glm::length(level) > kFloorNormal) plane = glm::normalize(level);
    }
    // What is left runs along the surface it met...
    remaining = direction * (length - advance);
    const float into = glm::dot(remaining, plane);
    if (into < 0.0f) remaining -= plane * into;
    // ...and along the crease when it also presses into an earlier surface.
    for (int i = 0; i < planeCount; ++i) {
      if (glm::dot(remaining, planes[i]) >= -kTinyMove) continue;
      const glm::vec3 crease = glm::cross(planes[i], plane);
      const float creaseLength = glm::length(crease);
      remaining = creaseLength < kTinyMove ? glm::vec3(0.0f) : crease / creaseLength * glm::dot(remaining, crease / creaseLength);
    }
    planes[planeCount++] = plane;
    if (glm::dot(remaining, motion) <= 0.0f) break;  // never turn back against the intended move
  }
  return position;
}

// One straight sweep (no sliding); returns how far the controller may go along `motion`.
float CharacterController::Reach(const glm::vec3& position, const glm::vec3& motion, float travelled, int& flags,
                                 glm::vec3* normal) {
  detail::PhysicsWorld& physics = world().GetSystem<PhysicsSystem>().internals();
  const float length = glm::length(motion);
  if (length < kTinyMove) return 0.0f;
  const glm::vec3 direction = motion / length;
  detail::ControllerSweepHit hit;
  if (!physics.SweepController(*this, position, direction * (length + skinWidth), hit)) return length;
  Note({hit.collider, hit.point, hit.normal, travelled}, flags);
  if (normal) *normal = hit.normal;
  return std::clamp(hit.fraction * (length + skinWidth) - skinWidth, 0.0f, length);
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
  bool stepped = false;
  if (stepUp) {
    // Up by the step height, across, then down again by as much plus the move's own descent. The
    // step stands only if it ends on walkable ground; else the move is made without it.
    const std::size_t hitsBefore = hits_.size();
    int stepFlags = kCollidedNone;
    glm::vec3 steppedPosition = position;
    const float climbed = Reach(steppedPosition, kUp * stepOffset, 0.0f, stepFlags);
    steppedPosition += kUp * climbed;
    const glm::vec3 acrossStart = steppedPosition;
    steppedPosition = Slide(steppedPosition, horizontal, true, stepFlags);
    const float descent = climbed - motion.y;
    const float across = glm::length(steppedPosition - acrossStart);
    glm::vec3 landing(0.0f);
    const float drop = Reach(steppedPosition, -kUp * descent, across, stepFlags, &landing);
    steppedPosition -= kUp * drop;
    const float walkable = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
    if (drop < descent && landing.y >= walkable - kTinyMove) {
      position = steppedPosition;
      flags = stepFlags;
      stepped = true;
    } else {
      hits_.resize(hitsBefore);
    }
  }
  if (!stepped) position = Slide(position, motion, false, flags);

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
