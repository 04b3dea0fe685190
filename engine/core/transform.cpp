/*
 * Keeps each object's local position, rotation and scale, and derives its world placement through
 * the parent chain. Setters write local values and call MarkDirty, which invalidates the whole
 * subtree; localToWorldMatrix rebuilds a matrix only when it is next asked for. World setters
 * convert their argument into the parent's space and go through the local setters. Parent and
 * child links mirror each other and must stay free of cycles, since reads recurse upwards and
 * invalidation recurses downwards.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"

namespace engine {
namespace {
float WrapDegrees(float degrees) {
  // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 below.
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  // Rounding noise just under a full turn becomes 0, so -0.00001 does not read as 359.99999.
  if (wrapped >= 360.0f - 1e-4f) wrapped = 0.0f;
  return wrapped;
}
glm::vec3 SafeDivide(const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 result;
  // An axis the divisor has flattened to zero yields 0 rather than infinity or NaN.
  for (int i = 0; i < 3; ++i) result[i] = std::abs(b[i]) > 1e-12f ? a[i] / b[i] : 0.0f;
  return result;
}
}  // namespace

glm::quat QuatFromEulerDegrees(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // The rightmost factor acts first: z, then x, then y. EulerDegreesFromQuat assumes this same
  // order.
  return glm::normalize(qy * qx * qz);
}

glm::vec3 EulerDegreesFromQuat(const glm::quat& rotation) {
  // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  // Rounding can push the sine slightly past 1, for which asin would return NaN.
  const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sinX), y, z;
  if (std::abs(sinX) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: put all of the yaw into y
    // With pitch at 90 degrees only the difference of yaw and roll can be recovered (at -90, their
    // sum): angles (90, 30, 10) come back as (90, 20, 0), which is the same rotation.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  const glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
  return {WrapDegrees(d.x), WrapDegrees(d.y), WrapDegrees(d.z)};
}

// Descends even into children that are already dirty, because their change stamps must advance on
// every change.
void Transform::MarkDirty() {
  worldDirty_ = true;
  ++changeStamp_;
  for (Transform* child : children_) child->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& position) {
  localPosition_ = position;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& rotation) {
  localRotation_ = glm::normalize(rotation);
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& scale) {
  localScale_ = scale;
  MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const { return EulerDegreesFromQuat(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(QuatFromEulerDegrees(degrees)); }

const glm::mat4& Transform::localToWorldMatrix() const {
  if (worldDirty_) {
    // Scale applies first, then rotation, then translation. The parent's matrix goes on the left,
    // and asking for it refreshes any stale ancestors too.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return worldMatrix_;
}
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }
void Transform::SetPosition(const glm::vec3& position) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}
// Multiplies quaternions up the chain instead of reading the matrix, so scale cannot distort the
// result.
glm::quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}
void Transform::SetRotation(const glm::quat& rotation) {
  // Solves parent * local = world for local, hence the inverse on the left.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation);
}
void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}
glm::vec3 Transform::eulerAngles() const { return EulerDegreesFromQuat(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEulerDegrees(degrees)); }
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
  return glm::inverse(rotation()) * world;
}
glm::vec3 Transform::TransformVector(const glm::vec3& local) const {
  // With w = 0 the translation drops out, while rotation and scale still apply.
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 0.0f));
}
glm::vec3 Transform::InverseTransformVector(const glm::vec3& world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 0.0f));
}

// Multiplying on the right turns about the object's own axes; on the left it would turn about the
// parent's.
void Transform::Rotate(const glm::vec3& degrees) { SetLocalRotation(localRotation_ * QuatFromEulerDegrees(degrees)); }

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 direction = target - position();
  // A target at the object's own position gives no direction, so the rotation is left alone.
  if (glm::dot(direction, direction) < 1e-12f) return;
  const glm::vec3 forwardAxis = glm::normalize(direction);
  glm::vec3 rightAxis = glm::cross(worldUp, forwardAxis);
  // Looking along worldUp makes the cross product vanish. With the default up, +z stands in:
  // looking straight up gives right (-1, 0, 0) and up (0, 0, 1).
  if (glm::dot(rightAxis, rightAxis) < 1e-12f) rightAxis = glm::cross(glm::vec3(0, 0, 1), forwardAxis);
  rightAxis = glm::normalize(rightAxis);
  const glm::vec3 upAxis = glm::cross(forwardAxis, rightAxis);
  SetRotation(glm::quat_cast(glm::mat3(rightAxis, upAxis, forwardAxis)));
}

// Only unlinks, keeping the order of the remaining siblings; SetParent does the invalidating
// afterwards.
void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorldPlacement) {
  if (parent == parent_) return;
  // IsChildOf is true for the transform itself, so self-parenting is refused too. Throwing before
  // anything changes leaves the hierarchy intact.
  if (parent && parent->IsChildOf(*this))
    throw std::logic_error("Cannot parent '" + gameObject_->name() + "' under its own descendant '" +
                           parent->gameObject().name() + "'");
  // Taken before the links change; afterwards these would be computed through the new parent.
  const bool wasActive = gameObject_->activeInHierarchy();
  const glm::vec3 worldPosition = position();
  const glm::quat worldRotation = rotation();
  const glm::vec3 worldScale = lossyScale();
  DetachFromParent();
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(this);
  }
  // Writes the fields directly, so the single MarkDirty below covers all three. Without
  // keepWorldPlacement the local values stay and the object moves into the new parent's space.
  if (keepWorldPlacement) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * worldRotation) : worldRotation;
    localScale_ = parent_ ? SafeDivide(worldScale, parent_->lossyScale()) : worldScale;
  }
  MarkDirty();
  gameObject_->OnHierarchyChanged(wasActive);
}

std::size_t Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(GetSiblingIndex()));
  // The index counts the siblings left after removal: in A, B, C, moving A to 1 gives B, A, C, and
  // anything past the end puts it last.
  index = std::min(index, siblings.size());
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    // The first child with the name wins and there is no backtracking: if two children are called
    // A and only the second holds B, "A/B" finds nothing.
    for (Transform* child : current->children_)
      if (child->gameObject().name() == name) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // Still at the start means the path was empty, which counts as not found.
  return current == this ? nullptr : const_cast<Transform*>(current);
}

Transform& Transform::root() {
  Transform* current = this;
  while (current->parent_) current = current->parent_;
  return *current;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* current = this; current; current = current->parent_)
    if (current == &ancestor) return true;
  return false;
}

}  // namespace engine
