/*
 * Hands the box's local size and centre to the shape description and, when the collider is added,
 * fits both to the mesh bounds.
 */
#include "engine/physics/box_collider.h"

#include "engine/physics/mesh_source.h"

namespace engine {

void BoxCollider::Describe(ShapeDescription& description) const {
  description.kind = ShapeKind::Box;
  description.size = size;
  description.center = center;
}

void BoxCollider::OnAdded() {
  if (const auto bounds = FindObjectMeshBounds(gameObject())) {
    size = bounds->size();
    center = bounds->center;
  }
}

}  // namespace engine
