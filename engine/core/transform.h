#pragma once
// Placement of a game object: local position, rotation and scale relative to its parent, and the
// derived world placement. Every game object has exactly one Transform, owned by the object.
//
// Conventions: +x right, +y up, +z forward; positions in world units; rotations as unit
// quaternions, with Euler accessors in degrees applied in the order z, then x, then y (so yaw
// about +y turns +z towards +x). World values are computed from the parent chain and cached; the
// cache is dropped for the whole subtree whenever a local value or the parent changes.

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : gameObject_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *gameObject_; }

  // Local placement (relative to the parent; world placement for a root).
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& position);
  void SetLocalRotation(const glm::quat& rotation);
  void SetLocalScale(const glm::vec3& scale);
  glm::vec3 localEulerAngles() const;  // degrees, each in [0, 360)
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // World placement.
  glm::vec3 position() const;
  void SetPosition(const glm::vec3& position);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& rotation);
  glm::vec3 eulerAngles() const;  // degrees
  void SetEulerAngles(const glm::vec3& degrees);
  // World scale as the product of the local scales up the chain (exact without rotated parents).
  glm::vec3 lossyScale() const;
  void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

  // World-space unit axes of this transform.
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  // Directions ignore scale; vectors do not.
  glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }
  glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
  glm::vec3 TransformVector(const glm::vec3& local) const;
  glm::vec3 InverseTransformVector(const glm::vec3& world) const;

  // Moves by `offset` in world space.
  void Translate(const glm::vec3& offset) { SetPosition(position() + offset); }
  // Rotates by Euler degrees, about the local axes.
  void Rotate(const glm::vec3& degrees);
  // Turns so that forward points at `target` with `worldUp` as up.
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Re-parents; with `keepWorldPlacement` the world position, rotation and scale stay as they were
  // (scale only approximately under rotated, unevenly scaled parents). Null makes it a root.
  void SetParent(Transform* parent, bool keepWorldPlacement = true);
  std::size_t childCount() const { return children_.size(); }
  Transform* GetChild(std::size_t index) const { return children_.at(index); }
  const std::vector<Transform*>& children() const { return children_; }
  std::size_t GetSiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  // Direct child by name, or a path of names separated by '/' ("LeftPool/SpawnArea/Cube"). Null if absent.
  Transform* Find(std::string_view path) const;
  Transform& root();
  bool IsChildOf(const Transform& ancestor) const;  // true for itself too

  // Changes whenever the world placement of this transform may have changed.
  std::uint64_t changeStamp() const { return changeStamp_; }

 private:
  friend class GameObject;
  friend class World;
  void MarkDirty();
  void DetachFromParent();

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 worldMatrix_{1.0f};
  mutable bool worldDirty_ = true;
  std::uint64_t changeStamp_ = 1;
};

// Euler helpers shared with serialisation: degrees, order z, x, y.
glm::quat QuatFromEulerDegrees(const glm::vec3& degrees);
glm::vec3 EulerDegreesFromQuat(const glm::quat& rotation);

}  // namespace engine
