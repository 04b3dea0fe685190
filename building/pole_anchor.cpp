#include "building/pole_anchor.h"

#include "engine/core/transform.h"

namespace building {

void PoleAnchor::Awake() {
  const engine::Transform* parent = transform().parent();
  offset = transform().position() - (parent ? parent->position() : glm::vec3(0.0f));
  rotation = transform().rotation();
}

void PoleAnchor::LateUpdate() { Hold(); }

void PoleAnchor::Hold() {
  const engine::Transform* parent = transform().parent();
  if (!parent) return;
  // Only a turned parent moves the holder off its place; the common frame writes nothing.
  const glm::vec3 wanted = parent->position() + offset;
  if (transform().position() != wanted) transform().SetPosition(wanted);
  if (transform().rotation() != rotation) transform().SetRotation(rotation);
}

}  // namespace building
