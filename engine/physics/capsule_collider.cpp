/*
 * Hands the capsule's unscaled dimensions to the shape builder and fits them to the object's mesh
 * bounds when the collider is added.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>

#include "engine/physics/mesh_source.h"

namespace engine {

void CapsuleCollider::Describe(ShapeDescription& description) const {
  description.kind = ShapeKind::Capsule;
  description.radius = radius;
  description.height = height;
  description.direction = direction;
  description.center = center;
}

void CapsuleCollider::OnAdded() {
  if (const auto bounds = FindObjectMeshBounds(gameObject())) {
    direction = 1;
    height = bounds->size().y;
    // Extents are half sizes: bounds 1 wide and 0.6 deep give radius 0.5.
    radius = std::max(bounds->extents.x, bounds->extents.z);
    center = bounds->center;
  }
}

}  // namespace engine
